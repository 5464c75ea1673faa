/*
 * Flips the mute setting on a click and copies the matching picture file to the button's image,
 * keeping no state of its own.
 */
#include "MuteSwitch.h"

#include "AudioUtility.h"
#include "SceneObject.h"
#include "Widgets.h"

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
