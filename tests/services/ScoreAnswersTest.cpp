// The score server's answers as the game reads them: what it keeps, and what it refuses so
// that nothing unbounded or unsafe (a token that would break its header) gets further.
#include "platform/sdk/ScoreAnswers.h"

#include <gtest/gtest.h>

namespace {
const std::string Token(64, 'f');

TEST(ScoreAnswersTest, APlayerIsTwoPlainIds) {
  struct Case {
    const char* name;
    std::string body;
    const char* why;  // empty: read
  };
  const Case cases[] = {
      {"the server's answer", R"({"playerId":"0123abcd","token":")" + Token + R"("})", ""},
      {"not JSON", "{\"playerId\"", "not JSON"},
      {"an array", "[]", "not a JSON object"},
      {"no token", R"({"playerId":"a"})", "token"},
      {"a token with a line break", R"({"playerId":"a","token":"x\r\nHost: y"})", "token"},
      {"a token with a space", R"({"playerId":"a","token":"x y"})", "token"},
      {"a token too long", R"({"playerId":"a","token":")" + std::string(257, 'f') + R"("})", "token"},
      {"an id of another type", R"({"playerId":7,"token":"x"})", "playerId"},
      {"nested past the bound", std::string(600, '[') + std::string(600, ']'), "deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerIdentity player{"before", "before"};
    std::string why;
    const bool read = ScoreAnswers::ReadPlayer(c.body, player, why);
    EXPECT_EQ(read, *c.why == '\0') << why;
    if (read) {
      EXPECT_EQ(player.Token, Token);
      PlayerIdentity again;
      EXPECT_TRUE(ScoreAnswers::ReadPlayer(ScoreAnswers::PlayerText(player), again, why)) << "the file reads back";
      EXPECT_EQ(again.PlayerId, player.PlayerId);
    } else {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
      EXPECT_EQ(player.Token, "before") << "nothing kept of a refused answer";
    }
  }
}

TEST(ScoreAnswersTest, ASubmissionHasAKnownStateAndAReasonWhenRefused) {
  const std::string base = R"({"id":"5","player":"p","board":"game-1","score":100,"createdAt":0,)";
  struct Case {
    const char* name;
    std::string tail;
    bool read;
    std::string reason;
  };
  const Case cases[] = {
      {"queued", R"("stars":2,"state":"queued"})", true, ""},
      {"verified", R"("stars":2,"state":"verified","reason":"ignored"})", true, ""},
      {"refused", R"("stars":2,"state":"refused","reason":"another-score"})", true, "another-score"},
      {"a reason cut to its bound", R"("stars":2,"state":"refused","reason":")" + std::string(500, 'r') + "\"}", true,
       std::string(ScoreAnswers::MaxReasonBytes - 3, 'r') + "..."},
      {"an unknown state", R"("stars":2,"state":"lost"})", false, ""},
      {"no state", R"("stars":2})", false, ""},
      {"stars past three", R"("stars":9,"state":"queued"})", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string body = base + c.tail;
    ScoreSubmission s;
    std::string why;
    EXPECT_EQ(ScoreAnswers::ReadSubmission(body, s, why), c.read) << why;
    if (c.read) {
      EXPECT_EQ(s.Reason, c.reason);
    }
  }
}

TEST(ScoreAnswersTest, ABoardIsBoundedAndItsNamesShownPlainly) {
  auto entry = [](int rank, const std::string& name) {
    return R"({"rank":)" + std::to_string(rank) + R"(,"playerId":"p)" + std::to_string(rank) + R"(","name":")" + name +
           R"(","score":10,"stars":1,"submission":"s","at":0})";
  };
  BoardPage page;
  std::string why;
  ASSERT_TRUE(ScoreAnswers::ReadBoard(R"({"board":"game-1","entries":[)" + entry(1, "Ana") + "," +
                                          entry(2, "\\u0007bell") + "]}",
                                      page, why))
      << why;
  ASSERT_EQ(page.Entries.size(), 2u);
  EXPECT_EQ(page.Entries[0].Name, "Ana");
  EXPECT_EQ(page.Entries[1].Name.find('\a'), std::string::npos) << "a control character is shown as an escape";

  std::string many = R"({"board":"game-1","entries":[)";
  for (int i = 1; i <= 101; ++i) many += (i > 1 ? "," : "") + entry(i, "x");
  EXPECT_FALSE(ScoreAnswers::ReadBoard(many + "]}", page, why)) << "a board is its top 100";
  EXPECT_FALSE(ScoreAnswers::ReadBoard(R"({"board":"game-1","entries":[{"rank":0}]})", page, why));

  std::optional<BoardEntry> mine = BoardEntry{};
  ASSERT_TRUE(ScoreAnswers::ReadMine(R"({"board":"b","entry":null,"around":[]})", mine, why)) << why;
  EXPECT_FALSE(mine) << "not on the board";
  ASSERT_TRUE(ScoreAnswers::ReadMine(R"({"board":"b","entry":)" + entry(7, "") + "}", mine, why)) << why;
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->Rank, 7);
  EXPECT_FALSE(ScoreAnswers::ReadMine(R"({"board":"b"})", mine, why));
}

TEST(ScoreAnswersTest, AnErrorCodeIsReadOnlyWhenPlain) {
  EXPECT_EQ(ScoreAnswers::ErrorCode(R"({"error":"not-a-win","message":"it was lost"})"), "not-a-win");
  EXPECT_EQ(ScoreAnswers::ErrorCode(R"({"error":"switched to fail"})"), "");
  EXPECT_EQ(ScoreAnswers::ErrorCode("<html>"), "");
}
}  // namespace
