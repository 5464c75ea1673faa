#include "game/meme/MlgTexts.h"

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
