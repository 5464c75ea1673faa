// Floating captions: the built-in lists, picks that never repeat across both lists,
// placement within the limits, timed removal and the shared colour; the clean lists.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "tests/game/meme/MemeScene.h"

namespace {
using MlgTextTest = MemeTest;

TEST_F(MlgTextTest, TheBuiltInListsAreThoseOfTheGame) {
  const MlgTexts t;
  ASSERT_EQ(t.DestroyTarget.size(), 23u);
  ASSERT_EQ(t.StartGame.size(), 5u);
  EXPECT_EQ(t.DestroyTarget.front(), "U FOKIN WOT M89");
  EXPECT_EQ(t.DestroyTarget[16], "15/11 IGN TRICKSHOT CONFIRMED");
  EXPECT_EQ(t.DestroyTarget[19], "EUPHORIC AS F**K");
  EXPECT_EQ(t.DestroyTarget.back(), "HOLYSHIT");
  EXPECT_EQ(t.StartGame, (std::vector<std::string>{"WASTED", "#REKT", "TFW REKT", "R.I.P IN PEPERONNI", "FRIENDZONED"}));
  EXPECT_EQ(std::set<std::string>(t.DestroyTarget.begin(), t.DestroyTarget.end()).size(), 23u);
  EXPECT_FLOAT_EQ(captions->TextTime, 1.75f);
  EXPECT_EQ(captions->FontColor, (Color{0, 0, 0, 1}));
}

TEST_F(MlgTextTest, PicksNeverRepeatThePreviousTextAcrossBothLists) {
  // Lists that share a text show the rule holds across them, not only within one.
  const std::vector<std::string> start = {"WASTED", "#REKT"}, destroy = {"#REKT", "OWNED"};
  std::string last;
  for (int i = 0; i < 200; ++i) {
    const std::string pick = captions->GetRandomText(i % 3 == 0 ? start : destroy);
    EXPECT_NE(pick, last) << "pick " << i;
    last = pick;
  }
  // A text shown directly leaves the memory alone.
  captions->ShowMlgText(std::string("WASTED"));
  EXPECT_EQ(captions->LastShownText(), last);
}

TEST_F(MlgTextTest, CaptionsArePlacedWithinTheLimitsAndLeaveAfterTheirTime) {
  struct Case {
    float maxRotation, x, y;
  };
  for (const Case& c : {Case{30, 60, 250}, Case{0, 0, 0}}) {
    captions->MaxRotation = c.maxRotation;
    captions->X = c.x;
    captions->Y = c.y;
    for (int i = 0; i < 20; ++i) captions->ShowMlgText(std::string("DAMN SON"));
    for (SceneObject* caption : Taken(1)) {
      EXPECT_EQ(caption->Parent(), captions->ParentCanvas.Get());
      EXPECT_EQ(caption->LocalScale(), Vec3(1, 1, 1));
      const Vec3 p = caption->LocalPosition();
      EXPECT_LE(std::fabs(p.x), c.x);
      EXPECT_LE(std::fabs(p.y), c.y);
      EXPECT_EQ(p.z, 0);
      const float tilt = caption->LocalRotation().AngleZ();
      EXPECT_LE(std::fabs(tilt), c.maxRotation + 1e-3f);
      EXPECT_EQ(CaptionText(caption), "DAMN SON");
    }
    Frames(106);  // 1.75 s and a frame
    EXPECT_TRUE(Taken(1).empty());
  }
}

TEST_F(MlgTextTest, EachCaptionKeepsTheTimeItWasShownWith) {
  captions->ShowMlgText(std::string("A"));
  Frames(30);
  captions->TextTime = 3;
  captions->ShowMlgText(std::string("B"));
  ASSERT_EQ(Taken(1).size(), 2u);
  Frames(76);  // the first is 1.75 s old: gone; the second stays for its 3 s
  ASSERT_EQ(Taken(1).size(), 1u);
  EXPECT_EQ(CaptionText(Taken(1)[0]), "B");
  Frames(105);
  EXPECT_TRUE(Taken(1).empty());
}

TEST_F(MlgTextTest, TheMaterialTakesTheFontColourEveryFrame) {
  captions->ShowMlgText(std::string("A"));
  captions->FontColor = {1, 0, 0, 0.5f};
  EXPECT_NE(captions->FontMaterial->Color, captions->FontColor);
  Frames(1);
  EXPECT_EQ(captions->FontMaterial->Color, (Color{1, 0, 0, 0.5f}));
}

// The clean lists keep the theme's lines where they were tame and swap the crude ones: no
// word of a list of crude words in any of them, spelt as the theme spells them or not.
TEST_F(MlgTextTest, TheCleanListsHoldNoCrudeWord) {
  const std::vector<std::string> crude = {"FUCK", "F**K", "FOKIN", "FUK", "SHIT", "PUSSY", "DAMN", "BITCH",
                                          "CUNT", "DICK", "COCK", "BASTARD", "WTF", "STFU", "19+"};
  const MlgTexts t;
  struct Case {
    const char* name;
    const std::vector<std::string>& theme;
    const std::vector<std::string>& clean;
  };
  size_t swapped = 0;
  for (const Case& c : {Case{"DestroyTarget", t.DestroyTarget, t.CleanDestroyTarget}, Case{"StartGame", t.StartGame, t.CleanStartGame}}) {
    SCOPED_TRACE(c.name);
    // A line for a line, so a clean pick is as varied as the theme's.
    ASSERT_EQ(c.clean.size(), c.theme.size());
    EXPECT_EQ(std::set<std::string>(c.clean.begin(), c.clean.end()).size(), c.clean.size());
    for (size_t i = 0; i < c.clean.size(); ++i) {
      std::string upper = c.clean[i];
      std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
      // Squeezed too, so "HOLYSHIT" is caught as "HOLY SHIT" would be.
      std::string squeezed;
      for (char ch : upper)
        if (ch != ' ') squeezed += ch;
      for (const std::string& word : crude) EXPECT_EQ(squeezed.find(word), std::string::npos) << c.clean[i] << " has " << word;
      swapped += c.clean[i] != c.theme[i];
    }
  }
  // The crude lines of the theme are the ones swapped, and only those.
  EXPECT_EQ(swapped, 7u);
}

TEST_F(MlgTextTest, AnEmptyListIsOneErrorLineAndShowsNothing) {
  captions->ShowMlgText(std::vector<std::string>{});
  EXPECT_EQ(log.errors.size(), 1u) << log.AllErrors();
  EXPECT_TRUE(log.HasError("MLG: [MlgText on 'Captions'] GetRandomText: the list of texts is empty"));
  EXPECT_TRUE(Taken(1).empty());
}

}  // namespace
