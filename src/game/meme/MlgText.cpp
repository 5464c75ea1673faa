#include "game/meme/MlgText.h"

#include <algorithm>

#include "game/meme/MemeSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/ui/Widgets.h"
#include "utils/ObjectPooler.h"
#include "utils/RandomPick.h"

namespace {
constexpr const char* CaptionPoolName = "MLGTEXT";
// Captions stay 1.75 s. Over every attempt the level validator makes on the 50 levels
// (bench_effects --real-levels), at most 127 were on screen at once (level 12; no other level
// passed 74) and 21 started in one frame: the caps leave a quarter more at once and half as
// much again per frame, so no real level meets them. Every caption on screen is drawn in
// every frame, so more would only slow the frames down.
constexpr int CaptionsPerFrame = 32;
constexpr int CaptionsOnScreen = 160;
}  // namespace

MlgText::MlgText() : _cap("caption", CaptionsPerFrame, CaptionsOnScreen) {}

void MlgText::OnCreate() {
  _instance = this;
  for (const auto* list : {&Texts.StartGame, &Texts.DestroyTarget, &Texts.CleanStartGame, &Texts.CleanDestroyTarget})
    for (const std::string& t : *list) _longestText = std::max(_longestText, t.size());
  _lastShownText.reserve(_longestText);  // a pick copies its text in place
}

void MlgText::OnStart() {
  // Copies for as many captions as may be on screen, made before play (and inactive, so their
  // texts are looked for among inactive parts), each with room for the longest caption, so
  // that a caption shown in play copies its text in place.
  // Each caption is taken down by a routine of its own.
  Routine::ReserveFrames(CaptionsOnScreen, [this] { return RemoveText({}); });
  Host::Current().Routines().Reserve(CaptionsOnScreen);
  // Shown captions move under the canvas and stay there.
  if (SceneObject* canvas = ParentCanvas.Get()) canvas->ReserveChildren(CaptionsOnScreen);
  ObjectPooler* pool = ObjectPooler::Instance();
  if (!pool) return;
  for (const Ref<SceneObject>& copy : pool->Reserve(CaptionPoolName, CaptionsOnScreen))
    if (SceneObject* c = copy.Get())
      if (Text* text = c->GetComponentInChildren<Text>(true)) text->Value.reserve(_longestText);
}

void MlgText::OnUpdate() {
  if (Material* m = FontMaterial.Get()) m->Color = FontColor;
}

const std::string& MlgText::GetRandomText(const std::vector<std::string>& texts) {
  if (texts.empty()) {
    static const std::string none;
    Log::Error("MLG: [" + LogName() + "] GetRandomText: the list of texts is empty");
    return none;
  }
  _lastShownText = RandomPick::OtherThan(texts, _lastShownText);
  return _lastShownText;
}

bool MlgText::MayShow() {
  switch (MemeSettings::Captions()) {
    case CaptionMode::All: break;
    case CaptionMode::Clean:
      if (_onScreen >= MemeSettings::CleanCaptionsOnScreen) return false;
      break;
    case CaptionMode::Off: return false;
  }
  return _cap.Admit([this] { return _onScreen; });
}

void MlgText::ShowDestroyTargetText() {
  ShowMlgText(MemeSettings::Captions() == CaptionMode::Clean ? Texts.CleanDestroyTarget : Texts.DestroyTarget);
}

void MlgText::ShowStartGameText() {
  ShowMlgText(MemeSettings::Captions() == CaptionMode::Clean ? Texts.CleanStartGame : Texts.StartGame);
}

void MlgText::ShowMlgText(const std::vector<std::string>& texts) {
  // Nothing drawn either: a caption the player would not see takes no pick.
  if (!MayShow()) return;
  // By reference: a caption shown in play copies no string once the captions are warm.
  const std::string& pick = GetRandomText(texts);
  if (!texts.empty()) Show(pick);  // an empty list was reported and shows nothing
}

void MlgText::ShowMlgText(const std::string& sampleText) {
  if (MayShow()) Show(sampleText);
}

void MlgText::Show(const std::string& sampleText) {
  ObjectPooler* pool = ObjectPooler::Instance();
  SceneObject* caption = pool ? pool->Instantiate(CaptionPoolName) : nullptr;
  if (!caption) {
    if (!pool) Log::Error("MLG: [" + LogName() + "] the scene has no object pool for captions");
    return;
  }
  caption->SetParent(ParentCanvas.Get(), false);
  caption->SetLocalScale({1, 1, 1});
  // Draw order is fixed: angle, then x, then y.
  const float angle = Random::Range(-MaxRotation, MaxRotation);
  caption->SetLocalRotation(Quat::AngleAxis(angle, {0, 0, 1}));
  const float x = Random::Range(-X, X);
  const float y = Random::Range(-Y, Y);
  caption->SetLocalPosition({x, y, 0});
  // The interface lays elements out from their own position, with y down the screen.
  if (auto* element = caption->GetComponent<UIElement>()) element->Position = {x, -y};
  if (Text* text = caption->GetComponentInChildren<Text>()) {
    // Room for the longest caption at a copy's first use, so later captions copy in place.
    text->Value.reserve(std::max(_longestText, sampleText.size()));
    text->Value = sampleText;
  } else {
    Log::Error("MLG: [" + caption->Path() + "] a caption without a Text; it shows nothing");
  }
  Trace::Event("caption", {{"text", sampleText}});
  ++_onScreen;
  StartRoutine(RemoveText(caption));
}

Routine MlgText::RemoveText(Ref<SceneObject> text) {
  const float wait = TextTime;
  co_await WaitForSeconds{wait};
  --_onScreen;
  if (SceneObject* t = text.Get()) t->SetActive(false);
}
