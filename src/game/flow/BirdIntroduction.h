#pragma once
// Introduces each special bird once: the first of the game's levels that gives a kind opens
// with that bird's card (its picture and what its tap does) over the opening look, until the
// tap that brings the first bird up, which dismisses it; from then on the settings store
// remembers the card as seen, as it remembers the sound switch. The card only shows and
// hides: it takes no input of its own, so a level plays frame for frame the same with or
// without it (a replay recorded over a card plays the same where it was seen long ago).
#include <string>
#include <vector>

#include "game/flow/Level.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

// The card of one kind of bird.
struct BirdCard {
  BirdKind Kind = BirdKind::Sanic;
  Ref<SceneObject> Card;
  static void Describe(RecordBuilder<BirdCard>& r) { r.Field("Kind", &BirdCard::Kind).Field("Card", &BirdCard::Card); }
};

class BirdIntroduction : public Behaviour {
 public:
  static constexpr const char* ClassName = "BirdIntroduction";
  using Base = Behaviour;

  std::vector<BirdCard> Cards;

  // The settings key that marks a kind's card as seen: "Intro.Sanic.Seen".
  static std::string SeenKey(BirdKind kind);
  static bool Seen(BirdKind kind);
  // Whether `level` gives birds of `kind`: its throw order when it sets one, else its counts.
  static bool Gives(const Level& level, BirdKind kind);
  // The number of the first of the game's levels that gives `kind`; 0 when none does (the
  // player's own levels are not counted: they are not on the way through the game).
  static int FirstLevelWith(BirdKind kind);
  // The card shown now, or null.
  const BirdCard* Showing() const { return _showing; }

  void OnUpdate() override;
  void OnDisable() override;

  static void Describe(ClassBuilder<BirdIntroduction>& c) { c.Field("Cards", &BirdIntroduction::Cards); }

 private:
  // The card the level being opened introduces, or null.
  const BirdCard* CardForCurrentLevel() const;
  void Show(const BirdCard* card);

  const BirdCard* _showing = nullptr;
  // The card of the opening under way (null: none), chosen in its first frame.
  const BirdCard* _card = nullptr;
  bool _chosen = false;
  int _chosenLevel = 0;
};
