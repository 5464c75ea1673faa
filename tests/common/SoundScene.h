#pragma once
// A tiny scene for the sound and effect tests: a main camera, and an object pool holding
// the "AudioPool" sound object (an audio source) plus whatever other templates a test
// names. Clips carry their length, so no sound files are needed.
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Host.h"
#include "platform/render/Camera.h"
#include "utils/ObjectPooler.h"

struct SoundScene {
  Camera* camera = nullptr;
  ObjectPooler* pool = nullptr;

  // `extra` templates are added to the pool as they come; call before the first frame.
  explicit SoundScene(Host& host, std::vector<SceneObject*> extra = {}) {
    SceneObject* cam = host.CreateObject("Main Camera");
    cam->SetTag(Camera::MainCameraTag);
    cam->SetPosition({2, 1, -10});
    camera = cam->AddComponent<Camera>();
    SceneObject* sound = host.CreateTemplate("AudioPool");
    sound->AddComponent<AudioSource>();
    pool = host.CreateObject("Pools")->AddComponent<ObjectPooler>();
    pool->ObjectTemplates.push_back({sound, 2});
    for (SceneObject* t : extra) pool->ObjectTemplates.push_back({t, 1});
  }

  // The sound objects that are taken (active), in pool order.
  std::vector<SceneObject*> TakenSoundObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& r : pool->PooledObjects(0))
      if (r.Get() && r.Get()->ActiveInHierarchy()) out.push_back(r.Get());
    return out;
  }

  static AudioClip Clip(const std::string& name, float seconds) { return {"sounds/" + name + ".wav", seconds}; }
};
