#include "ReplayRecorder.h"

#include <filesystem>

#include "Log.h"
#include "Screen.h"

ReplayRecorder::ReplayRecorder(std::string dataDir) : _dataDir(std::move(dataDir)) {}

ReplayRecorder* ReplayRecorder::Find() {
  Host* host = Host::CurrentOrNull();
  return host ? host->GetSystem<ReplayRecorder>() : nullptr;
}

void ReplayRecorder::SetPlayback(const Replay* replay, std::string file) {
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
  _current = Replay{};
  _current.Seed = host.Options().seed;
  _current.LevelRandom = Random::GetState();
  // Names that mean the same on another machine: the scene's file name, the level's file
  // from the scene's folder.
  namespace fs = std::filesystem;
  const fs::path scene(host.SceneFile());
  _current.Scene = scene.filename().string();
  _current.Level = level;
  _current.LevelFile = file.empty() ? file : fs::path(file).lexically_relative(scene.parent_path()).string();
  _current.Digest = digest;
  _current.ScreenWidth = Screen::Width();
  _current.ScreenHeight = Screen::Height();
  _current.FirstFrameSeconds = _firstSeconds > 0 ? _firstSeconds : 1.0 / 60.0;
  _recording = true;
  _thrown = false;
}

void ReplayRecorder::MarkThrow() {
  if (!_recording || _current.Frames.empty()) return;
  _current.LastThrow = _current.Frames.size() - 1;
  _thrown = true;
}

void ReplayRecorder::EndLevel(bool ended, bool won) {
  if (!_recording) return;
  _recording = false;
  // An attempt left before any throw has nothing worth watching; the one before stays.
  if (!_thrown) return;
  _current.Ended = ended;
  _current.Won = won;
  _last = std::move(_current);
  _current = Replay{};
}

std::string ReplayRecorder::SaveLast() {
  if (!_last) {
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
  std::snprintf(stem, sizeof stem, "level-%03d", _last->Level);
  std::error_code ec;
  fs::path file;
  for (int k = 1;; ++k) {
    file = folder / (std::string(stem) + "-" + std::to_string(k) + ".json");
    if (!fs::exists(file, ec)) break;
  }
  std::string error;
  if (!_last->Save(file.string(), error)) {
    Log::Error(error);
    return {};
  }
  Log::Info("REPLAY: the last throw of level " + std::to_string(_last->Level) + " is saved in " + file.string());
  return file.string();
}

void ReplayRecorder::OnInput() {
  const Clock& clock = Host::Current().GetClock();
  if (clock.FrameCount() == 1) _firstSeconds = clock.RealDeltaSeconds();
  if (!_recording) return;
  const Input* input = Host::Current().GetSystem<Input>();
  Replay::Frame frame;
  frame.Seconds = clock.RealDeltaSeconds();
  if (input) frame.Input = input->Taken();
  _current.Frames.push_back(std::move(frame));
}
