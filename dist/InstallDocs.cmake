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
file(WRITE "$ENV{DESTDIR}${doc}/changelog" "${text}")
execute_process(COMMAND ${gzip} -9nf "$ENV{DESTDIR}${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
# install_manifest.txt lists what was installed without DESTDIR, as file(INSTALL) does.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${doc}/changelog.gz")
