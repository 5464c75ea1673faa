#pragma once
// The settings screen, opened from the start screen and the pause panel: music and effects
// volume on sliders, full screen, captions (all, clean or off) and reduce flashing, each kept
// in the settings store as the sound switch is (the volumes by the audio utility, captions
// and flashing by the meme layer's settings, which the effects read). Also the one-time
// notice of a first start in a window, which tells of the flashing effects and crude jokes
// and points here, and the Quit button, shown only where a program may end itself.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/RunStatic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Widgets.h"

class FadePanel;

class SettingsScreen : public Behaviour {
 public:
  static constexpr const char* ClassName = "SettingsScreen";
  using Base = Behaviour;

  static constexpr const char* FullscreenKey = "Display.Fullscreen";  // 0 or 1
  static constexpr const char* NoticeKey = "Settings.NoticeShown";    // set once the notice showed

  Ref<FadePanel> View;    // the settings panel
  Ref<FadePanel> Notice;  // the first-start notice
  Ref<Slider> MusicSlider;
  Ref<Slider> EffectsSlider;
  Ref<Text> FullscreenText;
  Ref<Text> CaptionsText;
  Ref<Text> FlashingText;
  // Hidden where the program cannot end itself (the browser's page): the Quit buttons.
  std::vector<Ref<SceneObject>> DesktopOnly;

  static SettingsScreen* Instance() { return _instance->Get(); }
  // A run driven by an input script expects the start screen as it is, in a window or a page
  // as headless: no first start's notice there.
  static void SetScripted(bool scripted) { *_scripted = scripted; }

  void Open();
  void Close();
  // Shown and not on its way out.
  bool IsOpen() const;
  bool NoticeOpen() const;
  // What Escape does here: closes the notice or the panel; false when neither is open.
  bool Back();

  void ToggleFullscreen();
  // All, clean, off, and round again.
  void NextCaptions();
  void ToggleReduceFlashing();
  // The notice again, over the settings (it shows by itself only once).
  void ShowNotice();
  void CloseNotice();
  // The notice's way to the settings it points to.
  void NoticeToSettings();
  void Quit();

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  static void Describe(ClassBuilder<SettingsScreen>& c);

 private:
  // Full screen as the player asked for it: the window's own state when there is one.
  static bool FullscreenOn();
  void ShowNoticeOnce();
  void ShowLabels();

  static inline RunStatic<Ref<SettingsScreen>> _instance{};
  static inline RunStatic<bool> _scripted{false};
  bool _noticeChecked = false;
};
