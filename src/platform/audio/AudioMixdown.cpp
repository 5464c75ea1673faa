#include "platform/audio/AudioMixdown.h"

#include <cmath>
#include <fstream>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"

namespace {
void Put32(std::ofstream& out, uint32_t v) {
  const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
  out.write(b, 4);
}
void Put16(std::ofstream& out, uint16_t v) {
  const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
  out.write(b, 2);
}

std::string ContentRoot() {
  Host* host = Host::CurrentOrNull();
  return host ? host->Options().contentRoot : std::string("content");
}
}  // namespace

AudioMixdown::AudioMixdown(std::string file) : _file(std::move(file)), _mix(Rate, ContentRoot()) {
  AudioSource::SetOutput(&_mix);
}

AudioMixdown::~AudioMixdown() {
  if (AudioSource::Output() == &_mix) AudioSource::SetOutput(nullptr);
  if (_file.empty() || !Write()) return;
  std::string clip;
  const int copies = _mix.MostCopies(clip);
  Log::Info("AUDIO: [" + _file + "] " + std::to_string(_samples.size()) + " samples mixed down; at most " +
            std::to_string(copies) + " copies of one clip at once" + (clip.empty() ? "" : " (" + clip + ")"));
}

void AudioMixdown::OnAfterUpdate() {
  _mix.Sweep();
  Host* host = Host::CurrentOrNull();
  if (!host) return;
  // Up to the frame's real time, counted from the start so rounding never drifts.
  const auto due = static_cast<size_t>(std::llround(host->GetClock().RealTime() * Rate));
  if (due <= _samples.size()) return;
  const size_t from = _samples.size();
  _samples.resize(due);
  _mix.Render(_samples.data() + from, static_cast<int>(due - from), 1);
}

bool AudioMixdown::Write() const {
  std::ofstream out(_file, std::ios::binary);
  const auto bytes = static_cast<uint32_t>(_samples.size() * sizeof(int16_t));
  out.write("RIFF", 4);
  Put32(out, 36 + bytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);  // integer PCM
  Put16(out, 1);  // mono
  Put32(out, Rate);
  Put32(out, Rate * 2);
  Put16(out, 2);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, bytes);
  for (int16_t s : _samples) Put16(out, static_cast<uint16_t>(s));
  if (out) return true;
  Log::Error("AUDIO: [" + _file + "] cannot write the mixdown");
  return false;
}
