#include "platform/input/ReplayRecorder.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/render/Screen.h"

namespace {
// Room kept for an attempt: ten minutes at 60 frames a second, and its input. Longer ones
// still record, the buffers growing, up to the longest a replay keeps (Replay::MaxFrames).
constexpr size_t ReservedFrames = 36000;
constexpr size_t ReservedEvents = 4096;
}  // namespace

ReplayRecorder::ReplayRecorder(std::string dataDir) : _dataDir(std::move(dataDir)) {
  // Both takes get the room, since EndLevel swaps them and either may be the next to record.
  for (Take* t : {&_current, &_last}) {
    t->seconds.reserve(ReservedFrames);
    t->events.reserve(ReservedEvents);
  }
}

ReplayRecorder* ReplayRecorder::Find() { return Host::FindSystem<ReplayRecorder>(); }

void ReplayRecorder::SetPlayback(const Replay* replay, std::string file) {
  // Only the pointer is kept, so the replay must outlive its use here. Setting a playback also
  // clears an earlier refusal.
  _playback = replay;
  _playbackFile = std::move(file);
  _refused = false;
}

void ReplayRecorder::BeginLevel(int level, const SceneObject* levelObject) {
  const std::string file = levelObject ? levelObject->SourceFile() : std::string();
  const uint64_t digest = levelObject ? levelObject->ContentDigest() : 0;
  if (_playback) {
    if (level != _playback->Level || digest != _playback->Digest) {
      Log::Error("REPLAY: [" + _playbackFile + "] level " + std::to_string(_playback->Level) +
                 " has changed since the replay was made: it was made on content digest " +
                 Replay::DigestText(_playback->Digest) + ", level " + std::to_string(level) + " is now " +
                 Replay::DigestText(digest) + "; it is not played");
      _refused = true;
      return;
    }
    Random::SetState(_playback->LevelRandom);
  }
  Host& host = Host::Current();
  Replay& head = _current.head;
  head.Seed = host.Options().seed;
  head.LevelRandom = Random::GetState();
  // Names that mean the same on another machine: the scene's file name, the level's file
  // from the scene's folder.
  namespace fs = std::filesystem;
  const fs::path scene(host.SceneFile());
  head.Scene = scene.filename().string();
  head.Level = level;
  head.LevelFile = file.empty() ? file : fs::path(file).lexically_relative(scene.parent_path()).string();
  head.Digest = digest;
  head.ScreenWidth = Screen::Width();
  head.ScreenHeight = Screen::Height();
  head.FirstFrameSeconds = _firstSeconds > 0 ? _firstSeconds : 1.0 / 60.0;
  head.LastThrow = 0;
  _current.seconds.clear();
  _current.events.clear();
  _current.thrown = false;
  _recording = true;
  // Pads plugged in and keys held before the level began: its replay starts with them.
  if (const Input* input = host.GetSystem<Input>()) {
    input->DeviceState(_startDevices);
    for (const DeviceEvent& d : _startDevices) _current.events.push_back(DeviceEntry(0, d));
  }
}

void ReplayRecorder::MarkThrow() {
  // Before the first recorded frame there is no index to mark.
  if (!_recording || _current.seconds.empty()) return;
  // OnInput has already added the current frame, so with 120 frames recorded the mark is 119. A
  // later throw overwrites it, which leaves the last one.
  _current.head.LastThrow = _current.seconds.size() - 1;
  _current.thrown = true;
}

void ReplayRecorder::EndLevel(bool ended, bool won, int64_t score, int stars) {
  if (!_recording) return;
  _recording = false;
  // An attempt left before any throw has nothing worth watching; the one before stays.
  if (!_current.thrown) return;
  _current.head.Ended = ended;
  _current.head.Won = won;
  _current.head.Score = won ? score : 0;
  _current.head.Stars = won ? stars : 0;
  _current.valid = true;
  // Swapped, not copied: both keep their room, and nothing is allocated as the level ends.
  std::swap(_current, _last);
  _built.reset();
}

const Replay* ReplayRecorder::Last() {
  // Built once per attempt. The returned pointer holds until an EndLevel that keeps its attempt,
  // or a SetLast, replaces the replay.
  if (!_built && _last.valid) _built = Build(_last);
  return _built ? &*_built : nullptr;
}

void ReplayRecorder::SetLast(Replay replay) {
  // Marks the recorded take as out of use, so the given replay is the one Last returns until
  // another attempt with a throw ends.
  _last.valid = false;
  _built = std::move(replay);
}

Replay ReplayRecorder::Build(const Take& take) const {
  Replay r = take.head;
  r.Frames.resize(take.seconds.size());
  for (size_t i = 0; i < take.seconds.size(); ++i) r.Frames[i].Seconds = take.seconds[i];
  for (const Event& e : take.events) {
    FrameInput& in = r.Frames[e.frame].Input;
    switch (e.kind) {
      case Kind::Pointer: in.pointer.push_back({static_cast<PointerAction>(e.action), {e.x, e.y}}); break;
      case Kind::Touch: in.touches.push_back({static_cast<TouchAction>(e.action), e.id, {e.x, e.y}}); break;
      case Kind::ScriptedTouches: in.hasScriptedTouches = true; break;
      case Kind::ScriptedTouch:
        in.scriptedTouches.push_back({e.id, static_cast<TouchPhase>(e.action), {e.x, e.y}, {e.dx, e.dy}});
        break;
      case Kind::Wheel: in.wheel = e.x; break;
      case Kind::Pause: in.pauseKey = true; break;
      case Kind::Mute: in.muteKey = true; break;
      case Kind::Device:
        in.devices.push_back({static_cast<DeviceEvent::Kind>(e.action), static_cast<uint8_t>(e.id & 0xff), (e.id & 0x100) != 0,
                              static_cast<uint8_t>(e.id >> 9), e.x});
        break;
    }
  }
  return r;
}

std::string ReplayRecorder::SaveLast() {
  const Replay* last = Last();
  if (!last) {
    // Not a fault: the button is there before anything was thrown.
    Log::Info("REPLAY: [SaveLast] no throw has been made yet: there is nothing to save");
    return {};
  }
  if (_dataDir.empty()) {
    Log::Error("REPLAY: [SaveLast] there is no data folder to save the replay in");
    return {};
  }
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(_dataDir) / "replays";
  char stem[32];
  std::snprintf(stem, sizeof stem, "level-%03d", last->Level);
  // The first free K, taken in one step with writing it: two copies saving at once get two.
  std::string why;
  const std::string file = TextFile::WriteNew(
      [&](int k) { return (folder / (std::string(stem) + "-" + std::to_string(k) + ".json")).string(); },
      [&](const std::string&) { return last->Text(); }, why);
  if (file.empty()) {
    Log::Error("REPLAY: [" + folder.string() + "] the replay " + why);
    return {};
  }
  Log::Info("REPLAY: the last throw of level " + std::to_string(last->Level) + " is saved in " + file);
#ifdef __EMSCRIPTEN__
  // A page's files stay in its own storage: the page offers the saved one as a download.
  EM_ASM({ if (Module.onReplaySaved) Module.onReplaySaved(UTF8ToString($0)); }, file.c_str());
#endif
  return file;
}

void ReplayRecorder::OnInput() {
  const Clock& clock = Host::Current().GetClock();
  if (clock.FrameCount() == 1) _firstSeconds = clock.RealDeltaSeconds();
  if (!_recording) return;
  if (_current.seconds.size() >= Replay::MaxFrames) {
    // A replay this long would be refused when read back: the attempt is let go, and the last
    // one kept stays the last.
    _recording = false;
    Log::Info("REPLAY: level " + std::to_string(_current.head.Level) + " has gone on for " +
              std::to_string(Replay::MaxFrames) + " frames, the longest attempt a replay keeps: the rest of it is not recorded");
    return;
  }
  const auto frame = static_cast<uint32_t>(_current.seconds.size());
  _current.seconds.push_back(clock.RealDeltaSeconds());
  const Input* input = Host::Current().GetSystem<Input>();
  if (!input) return;
  const FrameInput& in = input->Taken();
  auto& events = _current.events;
  for (const auto& p : in.pointer)
    events.push_back({frame, Kind::Pointer, static_cast<uint8_t>(p.action), 0, p.point.x, p.point.y, 0, 0});
  for (const auto& t : in.touches)
    events.push_back({frame, Kind::Touch, static_cast<uint8_t>(t.action), t.fingerId, t.point.x, t.point.y, 0, 0});
  if (in.hasScriptedTouches) {
    events.push_back({frame, Kind::ScriptedTouches, 0, 0, 0, 0, 0, 0});
    for (const Touch& t : in.scriptedTouches)
      events.push_back({frame, Kind::ScriptedTouch, static_cast<uint8_t>(t.Phase), t.FingerId, t.Position.x, t.Position.y,
                        t.DeltaPosition.x, t.DeltaPosition.y});
  }
  if (in.wheel != 0) events.push_back({frame, Kind::Wheel, 0, 0, in.wheel, 0, 0, 0});
  if (in.pauseKey) events.push_back({frame, Kind::Pause, 0, 0, 0, 0, 0, 0});
  if (in.muteKey) events.push_back({frame, Kind::Mute, 0, 0, 0, 0, 0, 0});
  for (const DeviceEvent& d : in.devices) events.push_back(DeviceEntry(frame, d));
}

ReplayRecorder::Event ReplayRecorder::DeviceEntry(uint32_t frame, const DeviceEvent& d) {
  return {frame, Kind::Device, static_cast<uint8_t>(d.kind), d.code | (d.down ? 0x100 : 0) | (d.modifiers << 9), d.value, 0, 0, 0};
}
