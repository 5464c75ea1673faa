#include "platform/sdk/HouseAdvert.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/sdk/AdsSdk.h"
#include "platform/ui/Widgets.h"

namespace {
// The advertised game: our own, drawn by artgen.
constexpr const char* GameName = "POCKET CASTLES";
constexpr const char* Slogan = "Build, defend, repeat. Free to play!";
constexpr const char* RewardedSlogan = "Watch to the end for a reward!";
const ::Color Ink{0.36f, 0.2f, 0.08f, 1};

template <class T>
T* Element(Host& host, const char* name, SceneObject* parent, Vec2 position, Vec2 size) {
  SceneObject* o = host.CreateObject(name, parent);
  T* e = o->AddComponent<T>();
  e->Position = position;
  e->Size = size;
  return e;
}

Image* Picture(Host& host, const char* name, SceneObject* parent, Vec2 position, Vec2 size, const char* file) {
  auto* image = Element<Image>(host, name, parent, position, size);
  image->Sprite.File = file;
  return image;
}

Text* Label(Host& host, const char* name, SceneObject* parent, Vec2 position, Vec2 size, float font, ::Color color) {
  auto* text = Element<Text>(host, name, parent, position, size);
  text->FontSize = font;
  text->Color = color;
  return text;
}

// The button stores the method as a name, so "Close" and "Click" must match the names HouseAdvert
// registers in Describe, and the target must be the object that carries the HouseAdvert component.
void Bind(Button* button, SceneObject* target, const char* method) {
  ClickAction action;
  action.Target = target;
  action.Method = method;
  button->OnClick.push_back(action);
}
}  // namespace

void HouseAdvert::Open(bool rewarded) {
  Host& host = Host::Current();
  // Built at the first opening and kept, hidden, for the next: an advert comes after every
  // level, and building it each time would take from the heap between every two levels.
  SceneObject* root = host.FindAny(ObjectName);
  if (!root) root = Build(host);
  // The same card serves plain and rewarded adverts, so the slogan is set at each opening. The
  // path must match the object names given in Build.
  if (SceneObject* slogan = host.FindAny(std::string(ObjectName) + "/Panel/Card/Slogan"))
    slogan->GetComponent<Text>()->Value = rewarded ? RewardedSlogan : Slogan;
  auto* self = root->GetComponent<HouseAdvert>();
  // Must be set before ShowCountdown: with the time of an earlier opening the close button would
  // show at once.
  self->_openedAt = host.GetClock().Time();
  root->SetActive(true);
  self->ShowCountdown();
}

SceneObject* HouseAdvert::Build(Host& host) {
  SceneObject* root = host.CreateObject(ObjectName);
  host.MarkPersistent(root);
  root->AddComponent<HouseAdvert>();
  root->AddComponent<Canvas>()->SortingOrder = 1000;  // over every canvas of the game
  auto* panel = Element<View>(host, "Panel", root, {0, 0}, {0, 0});
  panel->AnchorMin = {0, 0};
  panel->AnchorMax = {1, 1};
  panel->RaycastTarget = true;  // the game under it takes no clicks
  SceneObject* p = &panel->Owner();
  auto* shade = Element<Image>(host, "Shade", p, {0, 0}, {0, 0});
  shade->AnchorMin = {0, 0};
  shade->AnchorMax = {1, 1};
  shade->Color = {0.05f, 0.05f, 0.12f, 0.8f};

  SceneObject* card = &Picture(host, "Card", p, {0, 10}, {860, 640}, "sprites/ui_panel.png")->Owner();
  // The tag, the name and the countdown sit in the card's band (rows -270 to -200 of the
  // card, inside its rim at +-376), clear of the border.
  Label(host, "Tag", card, {-330, -235}, {70, 40}, 26, Ink)->Value = "AD";
  Label(host, "Name", card, {0, -235}, {560, 60}, 44, Ink)->Value = GameName;
  auto* picture = Element<Button>(host, "Picture", card, {0, -10}, {720, 400});
  picture->Owner().AddComponent<Image>()->Sprite.File = "sprites/ad_castles.png";
  picture->Owner().GetComponent<Image>()->Size = picture->Size;
  picture->Owner().GetComponent<Image>()->Position = picture->Position;
  Bind(picture, root, "Click");
  Label(host, "Slogan", card, {0, 240}, {760, 50}, 30, Ink);

  auto* close = Element<Button>(host, "Close", card, {385, -270}, {76, 76});
  close->Owner().AddComponent<Image>()->Sprite.File = "sprites/ui_close.png";
  close->Owner().GetComponent<Image>()->Size = close->Size;
  close->Owner().GetComponent<Image>()->Position = close->Position;
  Bind(close, root, "Close");
  // Counts down beside where the close button will be, inside the band.
  Text* countdown = Label(host, "Countdown", card, {335, -235}, {60, 60}, 40, Ink);
  auto* self = root->GetComponent<HouseAdvert>();
  self->_close = &close->Owner();
  self->_countdown = countdown;
  return root;
}

void HouseAdvert::Dismiss() {
  if (SceneObject* root = Host::Current().FindAny(ObjectName)) root->SetActive(false);
}

float HouseAdvert::SecondsToClose() const {
  // Opened at 10.0, the clock at 10.5 leaves 2 - 0.5 = 1.5 seconds; from 12.0 on the result is
  // held at 0.
  const double left = CloseDelay - (Host::Current().GetClock().Time() - _openedAt);
  return left > 0 ? static_cast<float>(left) : 0.0f;
}

void HouseAdvert::ShowCountdown() {
  const float left = SecondsToClose();
  if (SceneObject* close = _close.Get()) close->SetActive(left <= 0);
  if (Text* count = _countdown.Get()) {
    count->Owner().SetActive(left > 0);
    // Rounded up, so 1.5 seconds left shows "2" and the last second shows "1". The cap at 9 keeps
    // the number to the one character the buffer has room for.
    const char digit[2] = {static_cast<char>('0' + std::min(9, static_cast<int>(std::ceil(left)))), '\0'};
    if (count->Value != digit) count->Value = digit;
  }
}

void HouseAdvert::OnUpdate() { ShowCountdown(); }

void HouseAdvert::OnLateUpdate() {
  if (Input::PauseKeyPressed()) Close();
}

void HouseAdvert::Close() {
  if (SecondsToClose() > 0) return;  // not yet: the close button is not there
  if (AdsSdk* sdk = AdsSdk::Instance()) sdk->Close();
}

void HouseAdvert::Click() {
  if (AdsSdk* sdk = AdsSdk::Instance()) sdk->Click();
}
