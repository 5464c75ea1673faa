#pragma once
// The switch between the real meme pictures and their fake substitutes. The class-wide flag
// is set from the remote settings once they arrive and is false until then in every run;
// damaged bricks and pigs show their damaged look only while it is true.
//
// On a switched object the component gives its sprite or interface image the real or the
// fake picture every frame and hides the object when it belongs only to the other mode;
// until the remote configuration service has answered successfully it does nothing, so
// every object shows what the scene gave it.
#include "platform/core/Component.h"
#include "platform/core/RunStatic.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"

// A pair of pictures for one object; either may be left unset.
struct MlgContent {
  Sprite Real;
  Sprite Fake;
  static void Describe(RecordBuilder<MlgContent>& r) { r.Field("Real", &MlgContent::Real).Field("Fake", &MlgContent::Fake); }
};

class MlgMasterRace : public Behaviour {
 public:
  static constexpr const char* ClassName = "MlgMasterRace";
  using Base = Behaviour;

  // true: real content; false: fake content.
  static inline RunStatic<bool> MlgEnabled{false};

  // Shown in the real mode only, unless IsFakeObject is set too (then always shown).
  bool IsObjectOnly = false;
  // A fake substitute: hidden in the real mode, unless IsObjectOnly is set too.
  bool IsFakeObject = false;
  MlgContent Content;

  static bool IsReal();

  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;

  static void Describe(ClassBuilder<MlgMasterRace>& c) {
    c.Field("IsObjectOnly", &MlgMasterRace::IsObjectOnly)
        .Field("IsFakeObject", &MlgMasterRace::IsFakeObject)
        .Field("Content", &MlgMasterRace::Content);
  }

 private:
  void ShowPicture();

  Ref<Image> _objectImage;
  Ref<SpriteRenderer> _objectSprite;
};
