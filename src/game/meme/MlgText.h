#pragma once
// Short captions shown at random places and tilts over the game view, each removed after
// a fixed time. Captions are pooled copies of "MLGTEXT" placed under ParentCanvas; their
// shared material takes FontColor every frame, so all captions on screen change colour at
// once. Picks never repeat the text picked just before, whichever list it came from. The
// player's caption setting (MemeSettings) decides what shows: every caption, the clean
// lists with at most three on screen, or none at all. However many targets break, captions
// are capped per frame and on screen at once (EffectCap); one over the cap is skipped whole,
// taking no pick and no draw.
#include <string>
#include <vector>

#include "game/meme/MlgTexts.h"
#include "platform/core/RunStatic.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "utils/EffectCap.h"

class MlgText : public Behaviour {
 public:
  static constexpr const char* ClassName = "MlgText";
  using Base = Behaviour;

  MlgTexts Texts;
  ::Color FontColor{0, 0, 0, 1};
  Ref<Material> FontMaterial;
  Ref<SceneObject> ParentCanvas;
  float TextTime = 1.75f;    // seconds a caption stays
  float MaxRotation = 30;    // degrees, either way
  float X = 60;              // view units, either way from the canvas's origin
  float Y = 250;

  MlgText();

  // The scene's caption display: the last one created.
  static MlgText* Instance() { return _instance->Get(); }

  // A caption for a destroyed target, and one for the start of a level, from the lists the
  // caption setting chooses.
  void ShowDestroyTargetText();
  void ShowStartGameText();
  void ShowMlgText(const std::vector<std::string>& texts);
  // Shows `sampleText` as it is; the pick memory is left alone.
  void ShowMlgText(const std::string& sampleText);
  // A random text of the list other than the last one picked (an empty list: one error
  // line and an empty text).
  // The pick, kept as the last shown text; empty (after an error line) for an empty list.
  const std::string& GetRandomText(const std::vector<std::string>& texts);
  // Waits TextTime (as it is now), then gives the caption back to the pool.
  Routine RemoveText(Ref<SceneObject> text);

  const std::string& LastShownText() const { return _lastShownText; }
  // Captions shown and not yet taken away.
  int OnScreen() const { return _onScreen; }
  const EffectCap& Cap() const { return _cap; }

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  static void Describe(ClassBuilder<MlgText>& c) {
    c.Field("Texts", &MlgText::Texts)
        .Field("FontColor", &MlgText::FontColor)
        .Field("FontMaterial", &MlgText::FontMaterial)
        .Field("ParentCanvas", &MlgText::ParentCanvas)
        .Field("TextTime", &MlgText::TextTime)
        .Field("MaxRotation", &MlgText::MaxRotation)
        .Field("X", &MlgText::X)
        .Field("Y", &MlgText::Y);
  }

 private:
  // Whether the caption setting and the cap let one more caption show now; when so, it
  // counts against the cap.
  bool MayShow();
  void Show(const std::string& sampleText);

  static inline RunStatic<Ref<MlgText>> _instance{};
  EffectCap _cap;
  int _onScreen = 0;
  std::string _lastShownText;
  size_t _longestText = 0;  // of all lists: every caption's text is made this roomy once
};
