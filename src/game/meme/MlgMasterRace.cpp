#include "game/meme/MlgMasterRace.h"

#include "platform/core/RemoteConfigStatus.h"
#include "platform/core/SceneObject.h"

bool MlgMasterRace::IsReal() { return MlgEnabled; }

void MlgMasterRace::OnCreate() {
  _objectImage = GetComponent<Image>();
  _objectSprite = GetComponent<SpriteRenderer>();
}

void MlgMasterRace::OnUpdate() {
  if (RemoteConfigStatus::Latest() != RemoteRequestStatus::Success) return;
  const bool real = MlgEnabled;
  // Hiding is one-way: an inactive object's component no longer runs to show it again.
  if (IsObjectOnly && !IsFakeObject && !real) Owner().SetActive(false);
  if (!IsObjectOnly && IsFakeObject && real) Owner().SetActive(false);
  // The pictures are still given in the frame the object was hidden.
  ShowPicture();
}

void MlgMasterRace::OnEnable() {
  // An object shown after this frame's updates (an effect from the pool) is drawn before its
  // next update: it must have the right picture from the start.
  if (RemoteConfigStatus::Latest() == RemoteRequestStatus::Success) ShowPicture();
}

void MlgMasterRace::ShowPicture() {
  if (Content.Real.Empty() || Content.Fake.Empty()) return;
  const bool real = MlgEnabled;
  const Sprite& picture = real ? Content.Real : Content.Fake;
  if (SpriteRenderer* s = _objectSprite.Get()) s->Sprite = picture;
  if (Image* i = _objectImage.Get()) i->Sprite = picture;
}
