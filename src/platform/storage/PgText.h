#pragma once
// The texts a PostgreSQL connection passes through, apart from libpq so that they are tested
// and fuzzed without a server: the connection URI with its password hidden, libpq's messages
// with every secret of the URI cut out (a message can quote the connection string), and the
// values of a result, which come as text, typed by their column's type.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/SqlDatabase.h"

namespace PgText {
// Whether `db` is a libpq connection URI (postgresql://... or postgres://...).
bool IsUri(std::string_view db);
// The password of the URI (in its user part or a password= parameter), as written and
// percent-decoded: every form a message might quote. None are empty.
std::vector<std::string> Secrets(std::string_view uri);
// The URI with its passwords as ***, for logs and error messages.
std::string Redacted(std::string_view uri);
// `message` on one line, the secrets replaced by ***, at most `longest` bytes.
std::string Scrubbed(std::string_view message, const std::vector<std::string>& secrets, size_t longest = 500);
// A result's value in text format, as its column's type reads it: integers and booleans as
// integers, floating and numeric types as reals, anything else as its bytes.
SqlValue Value(uint32_t typeOid, std::string_view text);
}  // namespace PgText
