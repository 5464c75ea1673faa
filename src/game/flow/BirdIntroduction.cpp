#include "game/flow/BirdIntroduction.h"

#include <algorithm>
#include <charconv>

#include "game/flow/LevelManager.h"
#include "game/flow/MyLevels.h"
#include "game/state/PlayState.h"
#include "platform/storage/SettingsStore.h"

namespace {
// A level object's number from its name, 0 for any other name (the level manager has said so).
int NumberOf(const SceneObject& object) {
  const std::string& name = object.Name();
  int number = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  return error == std::errc{} && end == name.data() + name.size() && number > 0 ? number : 0;
}
}  // namespace

std::string BirdIntroduction::SeenKey(BirdKind kind) {
  return std::string("Intro.") + EnumNames<BirdKind>::Names[static_cast<int>(kind)] + ".Seen";
}

bool BirdIntroduction::Seen(BirdKind kind) {
  const SettingsStore* store = SettingsStore::Instance();
  return store && store->GetInt(SeenKey(kind), 0) != 0;
}

bool BirdIntroduction::Gives(const Level& level, BirdKind kind) {
  if (!level.Birds.empty()) return std::find(level.Birds.begin(), level.Birds.end(), kind) != level.Birds.end();
  const uint32_t counts[] = {level.MtnDews, level.Sanics, level.Nukes, level.Doritos};
  return counts[static_cast<int>(kind)] > 0;
}

int BirdIntroduction::FirstLevelWith(BirdKind kind) {
  const LevelManager* levels = LevelManager::Instance();
  if (!levels) return 0;
  int first = 0;
  for (const Ref<SceneObject>& object : levels->Levels()) {
    const SceneObject* o = object.Get();
    const Level* level = o ? o->GetComponent<Level>() : nullptr;
    const int number = o ? NumberOf(*o) : 0;
    if (level && number > 0 && (first == 0 || number < first) && Gives(*level, kind)) first = number;
  }
  return first;
}

const BirdCard* BirdIntroduction::CardForCurrentLevel() const {
  const LevelManager* levels = LevelManager::Instance();
  if (!levels || MyLevels::IsMine(levels->CurrentLevel())) return nullptr;
  const SceneObject* object = levels->GetCurrentLevel();
  const Level* level = object ? object->GetComponent<Level>() : nullptr;
  if (!level) return nullptr;
  // One card an opening: a level that brought two new kinds would show the next one the
  // next time it opens.
  for (const BirdCard& card : Cards)
    if (card.Card && Gives(*level, card.Kind) && !Seen(card.Kind) && FirstLevelWith(card.Kind) == levels->CurrentLevel())
      return &card;
  return nullptr;
}

void BirdIntroduction::OnUpdate() {
  const GameState state = PlayState::Current();
  if (state == GameState::Start) {
    // Chosen once an opening: the levels and the store are not searched every frame.
    const LevelManager* levels = LevelManager::Instance();
    const int level = levels ? levels->CurrentLevel() : 0;
    if (!_chosen || level != _chosenLevel) {
      _card = CardForCurrentLevel();
      _chosen = true;
      _chosenLevel = level;
    }
    // Paused, the panel is what the player looks at; the card comes back on resuming.
    Show(PlayState::Paused() ? nullptr : _card);
    return;
  }
  _chosen = false;
  // The tap that brought the bird up was the card's dismissal: seen, once and for all.
  if (_showing && state == GameState::BirdMovingToSlingshot)
    if (SettingsStore* store = SettingsStore::Instance()) store->SetInt(SeenKey(_showing->Kind), 1);
  Show(nullptr);
}

void BirdIntroduction::OnDisable() {
  _chosen = false;
  Show(nullptr);
}

void BirdIntroduction::Show(const BirdCard* card) {
  for (const BirdCard& c : Cards)
    if (SceneObject* o = c.Card.Get(); o && o->ActiveSelf() != (&c == card)) o->SetActive(&c == card);
  _showing = card;
}
