#include "game/meme/MlgTexts.h"

// MlgText::OnCreate measures both lists for the longest entry, so a longer caption added here
// needs no size changed elsewhere.
std::vector<std::string> MlgTexts::DefaultDestroyTarget() {
  return {"U FOKIN WOT M89",
          "SONG NAME?",
          "GET REKT m986!",
          "SAMPLE TEXT",
          "360 NOSCOPE MASTER",
          "DAMN SON",
          "2SPOOKY5KIDS19+",
          "1v1 ME!",
          "SWAG ALERT",
          "TRIKSHOT CONFIRMED",
          "PLAYING HARD",
          "HARDSCOPE!",
          "LIEK N SUBSCREB",
          "WOOOOW",
          "GET NOSCOPED!",
          "2GUD4FAZE",
          "15/11 IGN TRICKSHOT CONFIRMED",
          "SURPRICE MOTHERFUCKER",
          "OWNED",
          "EUPHORIC AS F**K",
          "EAZY",
          "PUSSY DESTROYED",
          "HOLYSHIT"};
}

std::vector<std::string> MlgTexts::DefaultStartGame() {
  return {"WASTED", "#REKT", "TFW REKT", "R.I.P IN PEPERONNI", "FRIENDZONED"};
}

// The list above with its crude lines swapped for tame ones; the rest kept as they are.
std::vector<std::string> MlgTexts::DefaultCleanDestroyTarget() {
  static constexpr const char* Swaps[][2] = {
      {"U FOKIN WOT M89", "U WOT M8?"},         {"DAMN SON", "DANG SON"},
      {"2SPOOKY5KIDS19+", "2SPOOKY4ME"},        {"SURPRICE MOTHERFUCKER", "SURPRICE BUDDY"},
      {"EUPHORIC AS F**K", "EUPHORIC AS HECK"}, {"PUSSY DESTROYED", "PIGGY DESTROYED"},
      {"HOLYSHIT", "HOLY MOLY"}};
  std::vector<std::string> texts = DefaultDestroyTarget();
  for (std::string& t : texts)
    for (const auto& [crude, tame] : Swaps)
      if (t == crude) t = tame;
  return texts;
}

// The start of a level says nothing crude already.
std::vector<std::string> MlgTexts::DefaultCleanStartGame() { return DefaultStartGame(); }
