#include "game/meme/MlgEffect.h"

#include "platform/core/SceneObject.h"

void MlgEffect::OnEnable() { Invoke("Deactivate", EffectTime); }

// A stale end must not cut the next showing short.
void MlgEffect::OnDisable() { CancelInvoke(); }

void MlgEffect::Deactivate() { Owner().SetActive(false); }
