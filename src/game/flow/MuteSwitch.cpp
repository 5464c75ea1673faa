#include "game/flow/MuteSwitch.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"
#include "utils/AudioUtility.h"

void MuteSwitch::Describe(ClassBuilder<MuteSwitch>& c) {
  c.Field("OnPicture", &MuteSwitch::OnPicture).Field("OffPicture", &MuteSwitch::OffPicture).Method("Toggle", &MuteSwitch::Toggle);
}

void MuteSwitch::Toggle() {
  AudioUtility::ToggleMute();
  ShowState();
}

void MuteSwitch::ShowState() {
  Image* image = GetComponent<Image>();
  if (!image) return;
  // If the wanted picture is unset, the image keeps the one it has.
  const Sprite& wanted = AudioUtility::IsMuted() ? OffPicture : OnPicture;
  // Only the file: the size is the button's.
  if (!wanted.Empty() && image->Sprite.File != wanted.File) image->Sprite.File = wanted.File;
}
