// The score server's answers (players, scores, boards, shared levels): any body gives a reading or a reason, and what is read keeps
// the bounds the game relies on (ids plain and short, at most a board's worth of entries).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/ScoreAnswers.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
void CheckEntry(const BoardEntry& e) {
  Check(ScoreAnswers::PlainId(e.PlayerId, ScoreAnswers::MaxIdBytes));
  Check(e.Rank >= 1 && e.Stars >= 0 && e.Stars <= 3 && e.Score >= 0);
  Check(e.Name.size() <= ScoreAnswers::MaxNameBytes);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  std::string why;
  PlayerIdentity player;
  if (ScoreAnswers::ReadPlayer(body, player, why)) {
    Check(ScoreAnswers::PlainId(player.Token, ScoreAnswers::MaxTokenBytes));
    PlayerIdentity again;
    // The identity file holds what was read, and reads back the same.
    Check(ScoreAnswers::ReadPlayer(ScoreAnswers::PlayerText(player), again, why) && again.Token == player.Token);
  }
  ScoreSubmission submission;
  if (ScoreAnswers::ReadSubmission(body, submission, why))
    Check(ScoreAnswers::PlainId(submission.Board, ScoreAnswers::MaxIdBytes) &&
          submission.Reason.size() <= ScoreAnswers::MaxReasonBytes);
  BoardPage page;
  if (ScoreAnswers::ReadBoard(body, page, why)) {
    Check(page.Entries.size() <= ScoreAnswers::MaxEntries);
    for (const BoardEntry& e : page.Entries) CheckEntry(e);
  }
  std::optional<BoardEntry> mine;
  if (ScoreAnswers::ReadMine(body, mine, why) && mine) CheckEntry(*mine);
  SharedLevel level;
  if (ScoreAnswers::ReadLevel(body, level, why))
    Check(ScoreAnswers::PlainId(level.Id, ScoreAnswers::MaxIdBytes) && level.Rating >= 0 && level.Rating <= 5 &&
          level.Title.size() <= ScoreAnswers::MaxNameBytes);
  std::vector<SharedLevel> list;
  if (ScoreAnswers::ReadLevelList(body, list, why)) Check(list.size() <= ScoreAnswers::MaxListed);
  const std::string code = ScoreAnswers::ErrorCode(body);
  Check(code.empty() || ScoreAnswers::PlainId(code, ScoreAnswers::MaxReasonBytes));
  return 0;
}
