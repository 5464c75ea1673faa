# Installs a package's doc folder, share/doc/${package}: the copyright file and the changelog,
# signed by whoever makes the packages (Packager.cmake) and compressed without a time stamp
# (gzip -n), as Debian's policy has it. Run by the install with `package`, `copyright`,
# `changelog` (the source's, with @SLINGSHOT_MAINTAINER@ in its signature), `packager` and
# `gzip` set.
include(${packager})
set(doc "${CMAKE_INSTALL_PREFIX}/share/doc/${package}")
file(INSTALL ${copyright} DESTINATION "${doc}")
file(READ ${changelog} text)
string(REPLACE "@SLINGSHOT_MAINTAINER@" "${SLINGSHOT_PACKAGER}" text "${text}")
set(written "$ENV{DESTDIR}${doc}/changelog")
file(WRITE "${written}" "${text}")
execute_process(COMMAND ${gzip} -9nf "${written}" COMMAND_ERROR_IS_FATAL ANY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${written}.gz")
