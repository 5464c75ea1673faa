#include "game/flow/LevelSharing.h"

#include "game/flow/LevelManager.h"
#include "game/flow/MyLevels.h"
#include "game/flow/OnlineScore.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TextFile.h"
#include "platform/ui/Widgets.h"

namespace {
// The server's bound on a level file; the player's own are a few KiB.
constexpr size_t MaxLevelBytes = 1u << 20;

int Selected() {
  const LevelManager* levels = LevelManager::Instance();
  return levels ? levels->CurrentLevel() : 0;
}
}  // namespace

std::string LevelSharing::Line(const CommunityLevels::Share& share) {
  using Phase = CommunityLevels::Share::Phase;
  switch (share.State) {
    case Phase::None: return "";
    case Phase::Waiting: return "WAITING FOR THE SERVER";
    case Phase::Sending: return "SHARING";
    case Phase::Proving: return "PROVING: THE SERVER PLAYS IT";
    case Phase::Published: return "PUBLISHED FOR EVERYONE";
    case Phase::Refused: return "REFUSED: " + OnlineScore::Shout(share.Reason);
  }
  return "";
}

void LevelSharing::ShareSelected() {
  const int level = Selected();
  _noteLevel = level;
  CommunityLevels* community = CommunityLevels::Instance();
  const MyLevels* mine = MyLevels::Instance();
  const MyLevels::Entry* entry = mine && MyLevels::IsMine(level) ? mine->EntryOf(level) : nullptr;
  if (!community) {
    _note = "OFFLINE: NOTHING IS SHARED";
  } else if (!entry) {
    _note = "ONLY YOUR OWN LEVELS ARE SHARED";
  } else if (!mine->Unfinished(level).empty()) {
    _note = "FINISH IT FIRST: " + OnlineScore::Shout(mine->Unfinished(level));
  } else {
    std::string text, why;
    if (!TextFile::Read(entry->File, MaxLevelBytes, text, why)) {
      _note = "IT CANNOT BE READ";
    } else {
      _note.clear();
      community->ShareLevel(entry->Stem, text, entry->Stem);
    }
  }
  OnUpdate();
}

void LevelSharing::OnUpdate() {
  Text* line = StatusText.Get();
  if (!line || !line->Owner().ActiveInHierarchy()) return;
  const int level = Selected();
  std::string next;
  if (level == _noteLevel && !_note.empty()) {
    next = _note;
  } else if (const CommunityLevels* community = CommunityLevels::Instance(); community && MyLevels::IsMine(level)) {
    const MyLevels* mine = MyLevels::Instance();
    const MyLevels::Entry* entry = mine ? mine->EntryOf(level) : nullptr;
    if (entry) next = Line(community->ShareOf(entry->Stem));
  }
  if (next != line->Value) line->Value = std::move(next);
}
