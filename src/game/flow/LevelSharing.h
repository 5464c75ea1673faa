#pragma once
// SHARE on a level's confirmation: a level of the player's own is uploaded to the score
// server, which publishes it once its validator has won it; the line on the confirmation says
// how far it got (sharing, proving, published, or refused with the reason). Without a server
// it says the game is offline.
#include <string>

#include "platform/core/Component.h"
#include "platform/sdk/CommunityLevels.h"

class Text;

class LevelSharing : public Behaviour {
 public:
  static constexpr const char* ClassName = "LevelSharing";
  using Base = Behaviour;

  Ref<Text> StatusText;  // on the confirmation panel

  // Shares the level chosen on the map.
  void ShareSelected();
  static std::string Line(const CommunityLevels::Share& share);

  void OnUpdate() override;

  static void Describe(ClassBuilder<LevelSharing>& c) {
    c.Field("StatusText", &LevelSharing::StatusText).Method("ShareSelected", &LevelSharing::ShareSelected);
  }

 private:
  std::string _note;  // what ShareSelected said of a level it could not share
  int _noteLevel = 0;
};
