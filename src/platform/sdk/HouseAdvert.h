#pragma once
// The full-screen advert the advertising stand-in shows: a card of one of our own games (its
// picture and name) over the dimmed game, on a canvas above everything else. Its close button
// comes after a short countdown; before that a click on it does nothing. Escape (Back) closes
// it too, once the close button shows, as a phone's Back closes a real advert. It lives under a
// persistent root so that a scene change under it does not take it away.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

class Host;
class Text;

class HouseAdvert : public Behaviour {
 public:
  static constexpr const char* ClassName = "HouseAdvert";
  using Base = Behaviour;
  static constexpr const char* ObjectName = "HouseAdvert";
  // Seconds of game time from the opening until the advert can be closed.
  static constexpr float CloseDelay = 2.0f;

  // Shows the advert's interface (built at the first opening, then kept hidden between
  // adverts) and starts its countdown; a rewarded video says so in its title.
  static void Open(bool rewarded);
  static void Dismiss();

  // Seconds left before the advert can be closed; 0 once it can.
  float SecondsToClose() const;

  // Bound to the close button and to the picture.
  void Close();
  void Click();

  void OnUpdate() override;
  // After every update: the game under the advert has already let this frame's Escape be.
  void OnLateUpdate() override;

  static void Describe(ClassBuilder<HouseAdvert>& c) {
    c.Method("Close", &HouseAdvert::Close).Method("Click", &HouseAdvert::Click);
  }

 private:
  static SceneObject* Build(Host& host);
  void ShowCountdown();

  double _openedAt = 0;
  Ref<SceneObject> _close;
  Ref<Text> _countdown;
};
