#include "game/flow/MyLevelsMap.h"

#include <algorithm>

#include "game/flow/MyLevels.h"
#include "platform/core/Host.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

void MyLevelsMap::OnEnable() {
  // Dropping an earlier token first keeps a repeated enable from leaving two subscriptions, each
  // calling Rebuild.
  Unsubscribe();
  if (MyLevels* mine = MyLevels::Instance()) _changed = mine->Changed.Subscribe([this] { Rebuild(); });
  Rebuild();
}

void MyLevelsMap::OnDisable() { Unsubscribe(); }

void MyLevelsMap::OnDestroy() { Unsubscribe(); }

void MyLevelsMap::Unsubscribe() {
  if (MyLevels* mine = MyLevels::Instance(); mine && _changed) mine->Changed.Unsubscribe(_changed);
  _changed = {};
}

int MyLevelsMap::PageCount() const {
  const MyLevels* mine = MyLevels::Instance();
  const int count = mine ? mine->Count() : 0;
  const int perPage = Columns * Rows;
  // Rounds up: at 6 x 5 = 30 a page, 30 levels give 59 / 30 = 1 page and 31 give 60 / 30 = 2. No
  // levels still count as one page, which Rebuild's clamp relies on.
  return std::max(1, (count + perPage - 1) / perPage);
}

void MyLevelsMap::TurnPage(int delta) {
  // May step outside the pages for a moment; Rebuild clamps it.
  _page += delta;
  Rebuild();
}

SceneObject* MyLevelsMap::Place(const SceneObject& source, const std::string& name, Vec2 at, const std::string& label) {
  // Copied inactive, so that what is on it first starts under its own name.
  SceneObject* copy = Host::Current().Instantiate(source, &Owner());
  copy->SetName(name);
  for (size_t c = 0; c < copy->ComponentCount(); ++c)
    if (auto* e = dynamic_cast<UIElement*>(copy->ComponentAt(c))) e->Position = at;
  if (SceneObject* labelObject = copy->FindChild("Label"))
    if (Text* text = labelObject->GetComponent<Text>()) text->Value = label;
  copy->SetActive(true);
  return copy;
}

Ref<SceneObject> MyLevelsMap::MakeArrow(int delta, Vec2 at) {
  const SceneObject* source = PageButtonTemplate.Get();
  if (!source) return {};
  SceneObject* arrow = Place(*source, delta < 0 ? "PreviousPage" : "NextPage", at, delta < 0 ? "<" : ">");
  // The step is written into the copy's click actions, so one template serves both directions.
  if (Button* button = arrow->GetComponent<Button>())
    for (ClickAction& action : button->OnClick) action.Argument = delta;
  return Ref<SceneObject>(arrow);
}

void MyLevelsMap::Rebuild() {
  Host& host = Host::Current();
  std::vector<Ref<SceneObject>> old = std::move(_buttons);
  old.push_back(_previous);
  old.push_back(_next);
  for (const auto& ref : old)
    if (SceneObject* o = ref.Get()) {
      // Gone at the end of the frame; until then nothing may find it by its level's name.
      o->SetName(o->Name() + " (old)");
      o->SetActive(false);
      host.Destroy(o);
    }
  _buttons.clear();
  _previous = _next = {};
  const MyLevels* mine = MyLevels::Instance();
  const int count = mine ? mine->Count() : 0;
  if (SceneObject* empty = EmptyText.Get()) empty->SetActive(count == 0);
  const SceneObject* source = ButtonTemplate.Get();
  if (!source) {
    if (count > 0) Log::Error("LEVELS: [" + LogName() + "] ButtonTemplate is not set: your levels have no buttons");
    return;
  }
  // Without arrows to turn them, only the first page can be shown.
  const int pages = PageButtonTemplate.Get() ? PageCount() : 1;
  // The list may have changed since the last build, so a page past the end falls back to the last
  // one.
  _page = std::clamp(_page, 0, pages - 1);
  const int perPage = Columns * Rows;
  for (int i = _page * perPage; i < std::min(count, (_page + 1) * perPage); ++i) {
    const int place = i - _page * perPage;
    // Fills row by row: with 6 columns, place 8 is column 2, row 1, so the default layout puts it
    // at -400 + 320 = -80, -170 + 105 = -65.
    const Vec2 at{FirstPosition.x + static_cast<float>(place % Columns) * Spacing.x,
                  FirstPosition.y + static_cast<float>(place / Columns) * Spacing.y};
    _buttons.emplace_back(Place(*source, std::to_string(mine->Entries()[static_cast<size_t>(i)].Number), at,
                                std::to_string(i + 1)));
  }
  if (_page > 0) _previous = MakeArrow(-1, PreviousPagePosition);
  if (_page < pages - 1) _next = MakeArrow(1, NextPagePosition);
}
