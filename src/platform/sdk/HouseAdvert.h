#pragma once
// The full-screen advert the advertising stand-in shows: one of our own games, a close control
// and a click on the picture, on a canvas above everything else. It lives under a persistent
// root so that a scene change under it does not take it away.
#include "Component.h"

class Host;

class HouseAdvert : public Behaviour {
 public:
  static constexpr const char* ClassName = "HouseAdvert";
  using Base = Behaviour;
  static constexpr const char* ObjectName = "HouseAdvert";

  // Shows the advert's interface (built at the first opening, then kept hidden between
  // adverts); a rewarded video says so in its title.
  static void Open(bool rewarded);
  static void Dismiss();

  // Bound to the close control and to the picture.
  void Close();
  void Click();

  static void Describe(ClassBuilder<HouseAdvert>& c) {
    c.Method("Close", &HouseAdvert::Close).Method("Click", &HouseAdvert::Click);
  }

 private:
  static SceneObject* Build(Host& host);
};
