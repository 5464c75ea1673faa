#pragma once
// One level's scene object: its number, from the object's name, how many birds of each kind
// the level gives, and the two scores that earn a win its second and third star.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"

// The four kinds of bird, in the order a level's counts list them.
enum class BirdKind { MtnDew, Sanic, Nuke, Doritos };

template <>
struct EnumNames<BirdKind> {
  static constexpr const char* TypeName = "BirdKind";
  static constexpr const char* Names[] = {"MtnDew", "Sanic", "Nuke", "Doritos"};
};

class Level : public Behaviour {
 public:
  static constexpr const char* ClassName = "Level";
  using Base = Behaviour;

  // Birds of one kind a level may give: each is a pooled object lined up beside the slingshot.
  static constexpr uint32_t MaxBirdsOfAKind = 100;
  // The counts' fields in a level file, in the order of BirdKind.
  static constexpr const char* CountFields[] = {"MtnDews", "Sanics", "Nukes", "Doritos"};
  uint32_t MtnDews = 0;
  uint32_t Sanics = 0;
  uint32_t Nukes = 0;
  uint32_t Doritos = 0;
  // The birds in throw order, for a level that sets them (one made in the editor): then the
  // counts are not read and the row is not shuffled. Empty: the counts, shuffled, as before.
  std::vector<BirdKind> Birds;
  static constexpr size_t MaxBirds = 4 * MaxBirdsOfAKind;
  int32_t LevelId = 0;
  // A win earns one star, two from TwoStarScore and three from ThreeStarScore (the level's
  // score with the bonus for unused birds). Written by `slingshot --validate-levels
  // --write-thresholds`; a level without them (both 0) gives one star for every win, as
  // before there were stars.
  int32_t TwoStarScore = 0;
  int32_t ThreeStarScore = 0;
  // The episode whose scenery and music the level has; 0: its own episode's (a level of the
  // player's own, which has none, then takes the first's).
  static constexpr int32_t MaxBackground = 2;
  int32_t Background = 0;

  static constexpr int MaxStars = 3;
  // 1, 2 or 3.
  int StarsFor(int64_t score) const;
  bool HasStarScores() const { return TwoStarScore > 0 || ThreeStarScore > 0; }

  // The level number an object's name gives (levels and level buttons are named by it:
  // plain decimal, no sign, no spaces). Anything else is an error line and gives 0.
  static int32_t ParseLevelName(const SceneObject& object);
  // Whether the object a level file holds is a level: it has a Level component. False with
  // what is wrong for the error line, which the game and the editor both write.
  static bool IsLevelObject(const SceneObject& object, std::string& why);

  void OnCreate() override;

  static void Describe(ClassBuilder<Level>& c) {
    c.Field(CountFields[0], &Level::MtnDews, {0, MaxBirdsOfAKind})
        .Field(CountFields[1], &Level::Sanics, {0, MaxBirdsOfAKind})
        .Field(CountFields[2], &Level::Nukes, {0, MaxBirdsOfAKind})
        .Field(CountFields[3], &Level::Doritos, {0, MaxBirdsOfAKind})
        .Field("Birds", &Level::Birds)
        .Field("TwoStarScore", &Level::TwoStarScore)
        .Field("ThreeStarScore", &Level::ThreeStarScore)
        .Field("Background", &Level::Background, {0, MaxBackground});
  }
};
