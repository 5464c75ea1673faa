#include "game/meme/MlgFakeTargets.h"

#include "platform/core/Host.h"
#include "platform/core/RemoteConfigStatus.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"

void MlgFakeTargets::OnLateUpdate() {
  if (RemoteConfigStatus::Latest() != RemoteRequestStatus::Success) return;
  const bool real = MlgMasterRace::MlgEnabled;
  for (const std::string& tag : Tags) {
    Host::Current().FindAllWithTag(tag, _found);
    for (SceneObject* o : _found) {
      SpriteRenderer* renderer = o->GetComponent<SpriteRenderer>();
      if (!renderer) continue;
      for (const MlgContent& pair : Pictures) {
        const Sprite& from = real ? pair.Fake : pair.Real;
        const Sprite& to = real ? pair.Real : pair.Fake;
        if (!from.Empty() && !to.Empty() && renderer->Sprite.File == from.File) {
          renderer->Sprite.File = to.File;
          // One swap per object: going on could match the new file against a later pair and change
          // it again.
          break;
        }
      }
    }
  }
}
