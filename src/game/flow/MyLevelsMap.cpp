#include "MyLevelsMap.h"

#include "Host.h"
#include "Log.h"
#include "MyLevels.h"
#include "SceneObject.h"
#include "Widgets.h"

void MyLevelsMap::OnEnable() {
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

void MyLevelsMap::Rebuild() {
  Host& host = Host::Current();
  for (const auto& ref : _buttons)
    if (SceneObject* old = ref.Get()) {
      // Gone at the end of the frame; until then nothing may find it by its level's name.
      old->SetName(old->Name() + " (old)");
      old->SetActive(false);
      host.Destroy(old);
    }
  _buttons.clear();
  const MyLevels* mine = MyLevels::Instance();
  const int count = mine ? mine->Count() : 0;
  if (SceneObject* empty = EmptyText.Get()) empty->SetActive(count == 0);
  SceneObject* source = ButtonTemplate.Get();
  if (!source) {
    if (count > 0) Log::Error("LEVELS: [" + LogName() + "] ButtonTemplate is not set: your levels have no buttons");
    return;
  }
  for (int i = 0; i < count; ++i) {
    const MyLevels::Entry& entry = mine->Entries()[static_cast<size_t>(i)];
    // Copied inactive, so that its level button first starts under its level's number.
    SceneObject* button = host.Instantiate(*source, &Owner());
    button->SetName(std::to_string(entry.Number));
    const Vec2 at{FirstPosition.x + static_cast<float>(i % Columns) * Spacing.x,
                  FirstPosition.y + static_cast<float>(i / Columns) * Spacing.y};
    for (size_t c = 0; c < button->ComponentCount(); ++c)
      if (auto* e = dynamic_cast<UIElement*>(button->ComponentAt(c))) e->Position = at;
    if (SceneObject* label = button->FindChild("Label"))
      if (Text* text = label->GetComponent<Text>()) text->Value = std::to_string(i + 1);
    button->SetActive(true);
    _buttons.emplace_back(button);
  }
}
