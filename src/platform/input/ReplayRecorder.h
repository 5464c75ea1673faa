#pragma once
// Records every attempt at a level as a replay, a host system added after Input. The game
// says when a level begins, when a bird is released and when the level ends; in between each
// frame's time and input are kept. When a replay is being played, the start of the level is
// where it is checked (the same level, unchanged) and where the recorded generator is taken
// up again, so the run from there on is the one recorded.
//
//   if (ReplayRecorder* r = ReplayRecorder::Find()) r->BeginLevel(7, levelObject);
//
// Frames are kept in flat buffers reserved up front and reused from attempt to attempt, so
// recording allocates nothing in steady play; the Replay is put together when asked for.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Host.h"
#include "platform/input/Replay.h"

class ReplayRecorder final : public HostSystem {
 public:
  // Saved replays go to `dataDir`/replays; an empty folder: they cannot be saved.
  explicit ReplayRecorder(std::string dataDir);
  static ReplayRecorder* Find();

  // The replay this run plays (null: none), with the file it came from for messages.
  void SetPlayback(const Replay* replay, std::string file);
  // The level played differs from the replay's: the run should stop.
  bool Refused() const { return _refused; }

  void BeginLevel(int level, const SceneObject* levelObject);
  void MarkThrow();
  // `score` and `stars`: of a win, what it earned.
  void EndLevel(bool ended, bool won, int64_t score = 0, int stars = 0);

  // The last attempt that threw a bird and ended, if any.
  const Replay* Last();
  void SetLast(Replay replay);
  bool Recording() const { return _recording; }

  // The game asks for the last replay to be shown; the program that runs the host takes it.
  void RequestShow() { _showRequested = Last() != nullptr; }
  bool TakeShowRequest() { return std::exchange(_showRequested, false); }

  // Writes the last replay to the data folder (replays/level-NNN-K.json, K the first free
  // number); logs where, or why not. Empty when nothing was written.
  std::string SaveLast();

  void OnInput() override;

 private:
  enum class Kind : uint8_t { Pointer, Touch, ScriptedTouch, ScriptedTouches, Wheel, Pause, Mute, Device };
  struct Event {
    uint32_t frame;
    Kind kind;
    uint8_t action;  // PointerAction, TouchAction, TouchPhase or DeviceEvent::Kind
    int32_t id;      // a finger, or a device's code, down bit (8) and modifiers (from bit 9)
    float x, y, dx, dy;
  };
  static Event DeviceEntry(uint32_t frame, const DeviceEvent& d);
  std::vector<DeviceEvent> _startDevices;  // reused from level to level
  struct Take {
    Replay head;  // everything but the frames
    std::vector<double> seconds;
    std::vector<Event> events;
    bool thrown = false;
    bool valid = false;
  };
  Replay Build(const Take& take) const;

  std::string _dataDir;
  const Replay* _playback = nullptr;
  std::string _playbackFile;
  bool _refused = false;
  bool _recording = false;
  bool _showRequested = false;
  double _firstSeconds = 0;
  Take _current, _last;
  std::optional<Replay> _built;  // _last put together, or the replay given to SetLast
};
