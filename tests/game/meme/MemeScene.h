#pragma once
// The meme effects' tiny scene: the sound scene's camera and pool, with "MLGTEXT" (a
// caption text), "Hitmark" and "Smoke" templates that end themselves, a canvas with the
// caption display on its shared material, and the effect manager with two effects.
#include <string>
#include <vector>

#include "game/GameClasses.h"
#include "game/meme/MlgEffect.h"
#include "game/meme/MlgManager.h"
#include "game/meme/MlgText.h"
#include "platform/ui/Widgets.h"
#include "tests/common/SoundScene.h"
#include "tests/common/TestHost.h"

class MemeTest : public HostTest {
 protected:
  MemeTest() : scene(*host, Templates()) {
    SceneObject* canvas = host->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    captions = host->CreateObject("Captions")->AddComponent<MlgText>();
    captions->ParentCanvas = canvas;
    captions->FontMaterial = host->CreateObject("FontMaterial")->AddComponent<Material>();
    effects = host->CreateObject("Effects")->AddComponent<MlgManager>();
    effects->HitmarkSound = SoundScene::Clip("hitmark", 0.3f);
    effects->ShootSound = SoundScene::Clip("shoot", 0.4f);
    effects->HitClips = {SoundScene::Clip("bite1", 1.0f), SoundScene::Clip("bite2", 1.2f)};
    for (int i = 0; i < 2; ++i) {
      SceneObject* fx = host->CreateObject("Fx" + std::to_string(i), canvas);
      fx->SetActive(false);
      fx->AddComponent<MlgEffect>()->EffectTime = 0.5f;
      effects->Effects.push_back(fx);
    }
    Frames(1);
  }

  std::vector<SceneObject*> Templates() {
    RegisterGameClasses();
    std::vector<SceneObject*> out;
    SceneObject* caption = host->CreateTemplate("MLGTEXT");
    caption->AddComponent<Text>();
    out.push_back(caption);
    for (const char* name : {"Hitmark", "Smoke"}) {
      SceneObject* t = host->CreateTemplate(name);
      t->AddComponent<MlgEffect>()->EffectTime = 0.25f;
      out.push_back(t);
    }
    return out;
  }

  // Active copies of the pool entry `index` (0 sounds, 1 captions, 2 hit markers, 3 smoke).
  std::vector<SceneObject*> Taken(size_t index) const {
    std::vector<SceneObject*> out;
    for (const auto& r : scene.pool->PooledObjects(index))
      if (r.Get() && r.Get()->ActiveInHierarchy()) out.push_back(r.Get());
    return out;
  }
  // The clips of the sounds playing now.
  std::vector<std::string> Playing() const {
    std::vector<std::string> out;
    for (SceneObject* o : Taken(0))
      if (auto* s = o->GetComponent<AudioSource>(); s->IsPlaying()) out.push_back(s->Clip.File);
    return out;
  }
  static const std::string& CaptionText(SceneObject* o) { return o->GetComponent<Text>()->Value; }

  SoundScene scene;
  MlgText* captions = nullptr;
  MlgManager* effects = nullptr;
};
