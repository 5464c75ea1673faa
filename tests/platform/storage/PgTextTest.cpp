// What a PostgreSQL connection's texts go through, without a server: passwords hidden in the
// URI and cut out of libpq's messages in every form a message could quote them, and a
// result's text read by its column's type.
#include <gtest/gtest.h>

#include "platform/storage/PgText.h"

namespace {

TEST(PgText, HidesEveryPasswordOfAUri) {
  const struct {
    const char* uri;
    const char* redacted;
    std::vector<std::string> secrets;
  } cases[] = {
      {"postgresql://ana@db.example:5432/scores", "postgresql://ana@db.example:5432/scores", {}},
      {"postgresql://ana:pw1@db/scores", "postgresql://ana:***@db/scores", {"pw1"}},
      // Decoded as libpq decodes it, and as written: a message may quote either.
      {"postgres://ana:p%40ss@db/scores", "postgres://ana:***@db/scores", {"p%40ss", "p@ss"}},
      // An '@' of the password left unencoded: the user part ends at the last one.
      {"postgresql://ana:a@b@db/scores", "postgresql://ana:***@db/scores", {"a@b"}},
      {"postgresql://ana@db/scores?sslmode=require&password=pw2", "postgresql://ana@db/scores?sslmode=require&password=***",
       {"pw2"}},
      {"postgresql://ana:pw1@db/x?password=longer-pw", "postgresql://ana:***@db/x?password=***", {"longer-pw", "pw1"}},
      // A ':' in the path or the host's port is no password.
      {"postgresql://db:5432/a:b", "postgresql://db:5432/a:b", {}},
      {"postgresql://ana:@db/x", "postgresql://ana:***@db/x", {}},
      {"scores.db", "scores.db", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(PgText::Redacted(c.uri), c.redacted);
    EXPECT_EQ(PgText::Secrets(c.uri), c.secrets);
  }
}

TEST(PgText, ScrubsSecretsAndKeepsOneLine) {
  const std::vector<std::string> secrets = PgText::Secrets("postgresql://ana:s3cr%21t@db/x");
  const struct {
    const char* message;
    const char* scrubbed;
  } cases[] = {
      {"invalid percent-encoded token: \"s3cr%21t\"\n", "invalid percent-encoded token: \"***\""},
      {"password s3cr!t and s3cr!t again", "password *** and *** again"},
      {"FATAL:  no\nDETAIL:  more\n", "FATAL:  no DETAIL:  more"},
      {"Connection refused\n\tIs the server running?\n", "Connection refused Is the server running?"},
      {"nothing secret", "nothing secret"},
  };
  for (const auto& c : cases) EXPECT_EQ(PgText::Scrubbed(c.message, secrets), c.scrubbed) << c.message;
  EXPECT_EQ(PgText::Scrubbed(std::string(900, 'x'), {}, 500), std::string(500, 'x') + "...");
  EXPECT_EQ(PgText::Scrubbed("quoted \"s3\n\tcr\"", {"s3\ncr"}), "quoted \"***\"")
      << "a secret broken over lines is gone from the one line";
  EXPECT_EQ(PgText::Scrubbed("x***x", {"*"}), "x*********x") << "a secret the mark is made of still ends";
}

TEST(PgText, ReadsAValueByItsColumnsType) {
  const struct {
    uint32_t type;
    const char* text;
    SqlValue value;
  } cases[] = {
      {20, "-9223372036854775808", int64_t{INT64_MIN}},
      {23, "42", int64_t{42}},
      {16, "t", int64_t{1}},
      {16, "f", int64_t{0}},
      {701, "0.1", 0.1},
      {1700, "2.50", 2.5},
      {25, "42", std::string("42")},  // text stays text, digits or not
      {17, "\\x00", std::string("\\x00")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PgText::Value(c.type, c.text), c.value);
  }
  EXPECT_TRUE(PgText::IsUri("postgresql://x") && PgText::IsUri("postgres://x"));
  EXPECT_FALSE(PgText::IsUri("postgresql.db") || PgText::IsUri("./postgres://x"));
}

}  // namespace
