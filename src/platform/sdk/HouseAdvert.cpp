#include "HouseAdvert.h"

#include "AdsSdk.h"
#include "SceneObject.h"
#include "Widgets.h"

namespace {
template <class T>
T* Element(Host& host, const char* name, SceneObject* parent, Vec2 position, Vec2 size) {
  SceneObject* o = host.CreateObject(name, parent);
  T* e = o->AddComponent<T>();
  e->Position = position;
  e->Size = size;
  return e;
}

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
  if (SceneObject* title = host.FindAny(std::string(ObjectName) + "/Panel/Title"))
    title->GetComponent<Text>()->Value =
        rewarded ? "Watch to the end for a reward: Pocket Castles" : "Pocket Castles - build, defend, repeat";
  root->SetActive(true);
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
  auto* picture = Element<Button>(host, "Picture", &panel->Owner(), {0, 0}, {720, 420});
  Bind(picture, root, "Click");
  auto* title = Element<Text>(host, "Title", &panel->Owner(), {0, -280}, {900, 80});
  title->FontSize = 44;
  auto* close = Element<Button>(host, "Close", &panel->Owner(), {560, -300}, {80, 80});
  Bind(close, root, "Close");
  auto* cross = Element<Text>(host, "Label", &close->Owner(), {0, 0}, {80, 80});
  cross->Value = "X";
  return root;
}

void HouseAdvert::Dismiss() {
  if (SceneObject* root = Host::Current().FindAny(ObjectName)) root->SetActive(false);
}

void HouseAdvert::Close() {
  if (AdsSdk* sdk = AdsSdk::Instance()) sdk->Close();
}

void HouseAdvert::Click() {
  if (AdsSdk* sdk = AdsSdk::Instance()) sdk->Click();
}
