#include "game/flow/SettingsScreen.h"

#include "game/flow/FadePanel.h"
#include "game/flow/GameController.h"
#include "game/meme/MemeSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/Host.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Display.h"
#include "platform/storage/SettingsStore.h"
#include "utils/AudioUtility.h"

namespace {
// The notice waits this many frames, so that a run told to open a level (--level, a replay)
// has left the start screen first and shows none.
constexpr uint64_t NoticeFrame = 3;

bool Shown(const FadePanel* panel) {
  return panel && panel->Owner().ActiveInHierarchy() && panel->CurrentClip() != panel->HideAnimName;
}

void Show(FadePanel* panel, bool on) {
  if (panel) panel->SetActive(on);
}

void SetLabel(Text* text, const char* value) {
  if (text && text->Value != value) text->Value = value;
}

// A slider follows its stored level until the player takes it; a drag is heard as it goes
// and kept once let go.
void Follow(Slider* slider, float (*stored)(), void (*set)(float, bool)) {
  if (!slider) return;
  if (slider->Dragging()) set(slider->Value, false);
  else if (slider->Released()) set(slider->Value, true);
  else if (slider->Value != stored()) slider->SetValue(stored());
}
}  // namespace

void SettingsScreen::Describe(ClassBuilder<SettingsScreen>& c) {
  c.Field("View", &SettingsScreen::View)
      .Field("Notice", &SettingsScreen::Notice)
      .Field("MusicSlider", &SettingsScreen::MusicSlider)
      .Field("EffectsSlider", &SettingsScreen::EffectsSlider)
      .Field("FullscreenText", &SettingsScreen::FullscreenText)
      .Field("CaptionsText", &SettingsScreen::CaptionsText)
      .Field("FlashingText", &SettingsScreen::FlashingText)
      .Field("DesktopOnly", &SettingsScreen::DesktopOnly)
      .Method("Open", &SettingsScreen::Open)
      .Method("Close", &SettingsScreen::Close)
      .Method("ToggleFullscreen", &SettingsScreen::ToggleFullscreen)
      .Method("NextCaptions", &SettingsScreen::NextCaptions)
      .Method("ToggleReduceFlashing", &SettingsScreen::ToggleReduceFlashing)
      .Method("ShowNotice", &SettingsScreen::ShowNotice)
      .Method("CloseNotice", &SettingsScreen::CloseNotice)
      .Method("NoticeToSettings", &SettingsScreen::NoticeToSettings)
      .Method("Quit", &SettingsScreen::Quit);
}

void SettingsScreen::OnCreate() { _instance = this; }

void SettingsScreen::OnStart() {
  if (!Display::CanQuit())
    for (const Ref<SceneObject>& o : DesktopOnly)
      if (SceneObject* object = o.Get()) object->SetActive(false);
  // The choice of the last run holds from its start; the window may have opened in full
  // screen by itself (--fullscreen), which is left as it is.
  const SettingsStore* store = SettingsStore::Instance();
  if (Display::InWindow() && store && store->GetInt(FullscreenKey, 0) != 0) Display::SetFullscreen(true);
}

void SettingsScreen::OnUpdate() {
  if (!_noticeChecked && Time::Now().FrameCount() >= NoticeFrame) ShowNoticeOnce();
  if (!IsOpen()) return;
  Follow(MusicSlider.Get(), &AudioUtility::MusicLevel, &AudioUtility::SetMusicVolume);
  Follow(EffectsSlider.Get(), &AudioUtility::EffectsLevel, &AudioUtility::SetEffectsVolume);
  ShowLabels();
}

void SettingsScreen::ShowNoticeOnce() {
  _noticeChecked = true;
  // Headless and scripted runs have scripts that expect the start screen as it is: no notice there.
  if (!Display::InWindow() || *_scripted) return;
  SettingsStore* store = SettingsStore::Instance();
  const GameController* game = GameController::Instance();
  const SceneObject* start = game ? game->StartView.Get() : nullptr;
  if (!store || store->HasKey(NoticeKey) || !start || !start->ActiveInHierarchy()) return;
  // Kept as soon as it shows: a player who closes the window over it has seen it too.
  store->SetInt(NoticeKey, 1);
  Show(Notice.Get(), true);
}

void SettingsScreen::ShowLabels() {
  SetLabel(FullscreenText.Get(), FullscreenOn() ? "FULL SCREEN: ON" : "FULL SCREEN: OFF");
  const CaptionMode captions = MemeSettings::Captions();
  SetLabel(CaptionsText.Get(), captions == CaptionMode::All     ? "CAPTIONS: ALL"
                               : captions == CaptionMode::Clean ? "CAPTIONS: CLEAN"
                                                                : "CAPTIONS: OFF");
  SetLabel(FlashingText.Get(), MemeSettings::ReduceFlashing() ? "REDUCE FLASHING: ON" : "REDUCE FLASHING: OFF");
}

bool SettingsScreen::FullscreenOn() {
  if (Display::InWindow()) return Display::Fullscreen();
  const SettingsStore* store = SettingsStore::Instance();
  return store && store->GetInt(FullscreenKey, 0) != 0;
}

void SettingsScreen::Open() {
  ShowLabels();
  Show(View.Get(), true);
}

void SettingsScreen::Close() { Show(View.Get(), false); }

bool SettingsScreen::IsOpen() const { return Shown(View.Get()); }

bool SettingsScreen::NoticeOpen() const { return Shown(Notice.Get()); }

bool SettingsScreen::Back() {
  if (NoticeOpen()) {
    CloseNotice();
    return true;
  }
  if (IsOpen()) {
    Close();
    return true;
  }
  return false;
}

void SettingsScreen::ToggleFullscreen() {
  const bool on = !FullscreenOn();
  if (SettingsStore* store = SettingsStore::Instance()) store->SetInt(FullscreenKey, on ? 1 : 0);
  Display::SetFullscreen(on);
  ShowLabels();
}

void SettingsScreen::NextCaptions() {
  const CaptionMode now = MemeSettings::Captions();
  MemeSettings::SetCaptions(now == CaptionMode::All ? CaptionMode::Clean
                            : now == CaptionMode::Clean ? CaptionMode::Off
                                                        : CaptionMode::All);
  ShowLabels();
}

void SettingsScreen::ToggleReduceFlashing() {
  MemeSettings::SetReduceFlashing(!MemeSettings::ReduceFlashing());
  ShowLabels();
}

void SettingsScreen::ShowNotice() { Show(Notice.Get(), true); }

void SettingsScreen::CloseNotice() { Show(Notice.Get(), false); }

void SettingsScreen::NoticeToSettings() {
  CloseNotice();
  Open();
}

void SettingsScreen::Quit() { Host::Current().Quit(); }
