#include "platform/input/Replay.h"

#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/JsonDepth.h"
#include "platform/core/TextFile.h"

namespace {
using Json = nlohmann::json;

const char* const PointerNames[] = {"down", "move", "up"};
const char* const TouchNames[] = {"down", "move", "up", "cancel"};
const char* const PhaseNames[] = {"began", "moved", "stationary", "ended", "cancelled"};
// In the order of DeviceEvent::Kind.
const char* const DeviceNames[] = {"padAdded", "padRemoved", "padButton", "padAxis", "key"};

// Gives 16 digits with leading zeros, so 255 becomes 00000000000000ff. As text, a 64-bit value
// also survives JSON tools that hold numbers as doubles, which are exact only up to 2^53.
std::string Hex(uint64_t v) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

bool FromHex(const Json& j, uint64_t& out) {
  if (!j.is_string()) return false;
  const std::string& s = j.get_ref<const std::string&>();
  // At most 16 digits always fit 64 bits, so stoull cannot throw for range. The digit check also
  // refuses capitals, signs and a 0x prefix, which stoull would accept.
  if (s.empty() || s.size() > 16 || s.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
  out = std::stoull(s, nullptr, 16);
  return true;
}

bool IsFloat(const Json& j) {
  // Bounds the value before callers narrow it to float: 1e39 is a valid double but lies beyond the
  // largest float, about 3.4e38.
  return j.is_number() && std::abs(j.get<double>()) <= std::numeric_limits<float>::max();
}

// Gives the position of the text in the table, or -1 when the value is not a string or is not
// listed.
template <size_t N>
int IndexOf(const Json& j, const char* const (&names)[N]) {
  if (!j.is_string()) return -1;
  for (size_t i = 0; i < N; ++i)
    if (j == names[i]) return static_cast<int>(i);
  return -1;
}

// Text from the file quoted in a line (what the parser last read, an unknown kind) may be a
// 100 KB number or name: the line keeps its start, enough to say what is wrong.
std::string Shortened(const std::string& text) {
  size_t keep = 200;
  if (text.size() <= keep) return text;
  while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xc0) == 0x80) --keep;  // not inside a UTF-8 letter
  return text.substr(0, keep) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Reads one input entry into its frame; `why` says what is wrong.
bool ReadEntry(const Json& e, std::vector<Replay::Frame>& frames, std::string& why) {
  if (!e.is_array() || e.size() < 2 || !e[0].is_number_unsigned() || e[0].get<uint64_t>() >= frames.size() ||
      !e[1].is_string()) {
    why = "each input entry is [frame, kind, ...] with a frame inside \"dt\"";
    return false;
  }
  FrameInput& in = frames[e[0].get<size_t>()].Input;
  const std::string& kind = e[1].get_ref<const std::string&>();
  const int pointer = IndexOf(e[1], PointerNames);
  if (pointer >= 0) {
    if (e.size() != 4 || !IsFloat(e[2]) || !IsFloat(e[3])) return why = "a pointer entry is [frame, kind, x, y]", false;
    in.pointer.push_back({static_cast<PointerAction>(pointer), {e[2].get<float>(), e[3].get<float>()}});
  } else if (kind == "touch") {
    const int action = e.size() == 6 ? IndexOf(e[2], TouchNames) : -1;
    if (action < 0 || !e[3].is_number_integer() || !IsFloat(e[4]) || !IsFloat(e[5]))
      return why = "a touch entry is [frame, \"touch\", action, id, x, y]", false;
    in.touches.push_back({static_cast<TouchAction>(action), e[3].get<int>(), {e[4].get<float>(), e[5].get<float>()}});
  } else if (kind == "touches") {
    if (e.size() != 3 || !e[2].is_array()) return why = "a touches entry is [frame, \"touches\", [...]]", false;
    in.hasScriptedTouches = true;
    for (const Json& t : e[2]) {
      const int phase = t.is_array() && t.size() == 6 ? IndexOf(t[1], PhaseNames) : -1;
      if (phase < 0 || !t[0].is_number_integer() || !IsFloat(t[2]) || !IsFloat(t[3]) || !IsFloat(t[4]) || !IsFloat(t[5]))
        return why = "a touch is [id, phase, x, y, dx, dy]", false;
      in.scriptedTouches.push_back({t[0].get<int>(), static_cast<TouchPhase>(phase), {t[2].get<float>(), t[3].get<float>()},
                                    {t[4].get<float>(), t[5].get<float>()}});
    }
  } else if (kind == "wheel") {
    if (e.size() != 3 || !IsFloat(e[2])) return why = "a wheel entry is [frame, \"wheel\", steps]", false;
    in.wheel = e[2].get<float>();
  } else if (kind == "device") {
    const int device = e.size() == 7 ? IndexOf(e[2], DeviceNames) : -1;
    if (device < 0 || !e[3].is_number_unsigned() || e[3].get<uint64_t>() > 255 || !e[4].is_boolean() ||
        !e[5].is_number_unsigned() || e[5].get<uint64_t>() > 255 || !IsFloat(e[6]))
      return why = "a device entry is [frame, \"device\", kind, code, down, modifiers, value]", false;
    in.devices.push_back({static_cast<DeviceEvent::Kind>(device), e[3].get<uint8_t>(), e[4].get<bool>(), e[5].get<uint8_t>(),
                          e[6].get<float>()});
  } else if (kind == "pause") {
    in.pauseKey = true;
  } else if (kind == "mute") {
    in.muteKey = true;
  } else {
    why = "unknown input kind '" + Shortened(kind) + "'";
    return false;
  }
  return true;
}

// The keys and values of all but the frames' times and input, in bytes as written compactly.
size_t HeaderBytes(const Json& doc) {
  size_t bytes = 0;
  for (const auto& [key, value] : doc.items())
    if (key != "dt" && key != "input") bytes += key.size() + value.dump().size();
  return bytes;
}
}  // namespace

std::string Replay::GameVersion() { return std::string(SLINGSHOT_VERSION) + " rules " + std::to_string(RulesVersion); }

std::string Replay::DigestText(uint64_t digest) { return Hex(digest); }

size_t Replay::ShowFrom(double lead) const {
  double before = 0;
  // The clamp keeps the walk inside Frames. With frames of 0.25 seconds, a throw at 10 and a lead
  // of 0.6, it adds 0.25, 0.5 and 0.75 and stops at 7, so the lead is covered in full unless the
  // recording starts later.
  size_t i = std::min(LastThrow, Frames.size());
  while (i > 0 && before < lead) before += Frames[--i].Seconds;
  return i;
}

bool Replay::Save(const std::string& path, std::string& error) const {
  std::string why;
  if (!TextFile::Write(path, Text(), why)) {
    error = "REPLAY: [" + path + "] the replay " + why;
    return false;
  }
  return true;
}

std::string Replay::Text() const {
  Json doc;
  doc["replay"] = FormatVersion;
  doc["seed"] = Seed;
  doc["random"] = {Hex(LevelRandom.state), Hex(LevelRandom.inc)};
  doc["scene"] = Scene;
  doc["level"] = Level;
  doc["file"] = LevelFile;
  doc["digest"] = Hex(Digest);
  doc["result"] = !Ended ? "left" : Won ? "won" : "lost";
  doc["score"] = Score;
  doc["stars"] = Stars;
  doc["version"] = Version;
  doc["throw"] = LastThrow;
  doc["first"] = FirstFrameSeconds;
  doc["screen"] = {ScreenWidth, ScreenHeight};
  // Frame times in runs of equal ones: headless runs have one run, windows a few hundred.
  Json dt = Json::array();
  for (const Frame& f : Frames) {
    if (!dt.empty() && dt.back()[1].get<double>() == f.Seconds) dt.back()[0] = dt.back()[0].get<uint64_t>() + 1;
    else dt.push_back({1, f.Seconds});
  }
  doc["dt"] = dt;
  Json input = Json::array();
  for (size_t i = 0; i < Frames.size(); ++i) {
    const FrameInput& in = Frames[i].Input;
    for (const auto& p : in.pointer) input.push_back({i, PointerNames[static_cast<int>(p.action)], p.point.x, p.point.y});
    for (const auto& t : in.touches)
      input.push_back({i, "touch", TouchNames[static_cast<int>(t.action)], t.fingerId, t.point.x, t.point.y});
    if (in.hasScriptedTouches) {
      Json list = Json::array();
      for (const Touch& t : in.scriptedTouches)
        list.push_back({t.FingerId, PhaseNames[static_cast<int>(t.Phase)], t.Position.x, t.Position.y, t.DeltaPosition.x,
                        t.DeltaPosition.y});
      input.push_back({i, "touches", list});
    }
    if (in.wheel != 0) input.push_back({i, "wheel", in.wheel});
    if (in.pauseKey) input.push_back({i, "pause"});
    if (in.muteKey) input.push_back({i, "mute"});
    for (const DeviceEvent& d : in.devices)
      input.push_back({i, "device", DeviceNames[static_cast<int>(d.kind)], d.code, d.down, d.modifiers, d.value});
  }
  doc["input"] = input;
  return doc.dump() + '\n';
}

bool Replay::Load(const std::string& path, std::string& error) {
  std::string text, why;
  if (!TextFile::Read(path, TextFile::ReplayLimit, text, why)) {
    error = "REPLAY: [" + path + "] the replay " + why;
    return false;
  }
  return FromText(text, path, error);
}

bool Replay::FromText(const std::string& text, const std::string& path, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = "REPLAY: [" + path + "] " + why;
    return false;
  };
  std::string why;
  Json doc;
  if (!JsonDepthAllowed(text, why)) return fail(why);
  try {
    doc = Json::parse(text);
  } catch (const Json::exception& e) {
    return fail("not valid JSON: " + Shortened(e.what()));
  }
  if (!doc.is_object() || !doc.contains("replay")) return fail("not a replay (no \"replay\" key)");
  if (doc["replay"] != FormatVersion)
    return fail("replay format " + Shortened(doc["replay"].dump()) + " is not one this game reads");
  if (const size_t header = HeaderBytes(doc); header > HeaderLimit)
    return fail("the replay's header (all but \"dt\" and \"input\") is " + std::to_string(header) +
                " bytes, more than the " + std::to_string(HeaderLimit) + " a replay's header holds");
  Replay r;
  auto get = [&](const char* key) -> const Json& {
    static const Json none;
    auto it = doc.find(key);
    return it == doc.end() ? none : *it;
  };
  const Json& random = get("random");
  if (!get("seed").is_number_unsigned()) return fail("\"seed\" must be a whole number");
  r.Seed = get("seed").get<uint64_t>();
  if (!random.is_array() || random.size() != 2 || !FromHex(random[0], r.LevelRandom.state) ||
      !FromHex(random[1], r.LevelRandom.inc))
    return fail("\"random\" must be two hex numbers");
  if (!get("scene").is_string() || !get("file").is_string()) return fail("\"scene\" and \"file\" must be strings");
  r.Scene = get("scene").get<std::string>();
  r.LevelFile = get("file").get<std::string>();
  if (!get("level").is_number_integer() || get("level").get<int64_t>() < 1 || get("level").get<int64_t>() > 1000000)
    return fail("\"level\" must be a level number");
  r.Level = get("level").get<int>();
  if (!FromHex(get("digest"), r.Digest)) return fail("\"digest\" must be a hex number");
  const Json& result = get("result");
  if (result != "won" && result != "lost" && result != "left") return fail("\"result\" is won, lost or left");
  r.Ended = result != "left";
  r.Won = result == "won";
  // Kept since replays were first verified; a file from before has none of the three.
  const Json& score = get("score");
  const Json& stars = get("stars");
  const Json& version = get("version");
  if (!score.is_null() && (!score.is_number_integer() || score.get<int64_t>() < 0))
    return fail("\"score\" must be a whole number, 0 or more");
  if (!stars.is_null() && (!stars.is_number_integer() || stars.get<int64_t>() < 0 || stars.get<int64_t>() > 3))
    return fail("\"stars\" must be from 0 to 3");
  if (!version.is_null() && !version.is_string()) return fail("\"version\" must be a string");
  r.Score = score.is_null() ? 0 : score.get<int64_t>();
  r.Stars = stars.is_null() ? 0 : stars.get<int>();
  r.Version = version.is_null() ? std::string() : version.get<std::string>();
  // What the game writes again must read again: its header holds these three as written
  // (escapes and all) and fixed fields of at most a few hundred bytes, which a file read with
  // fewer, shorter or unknown fields need not have had room for.
  if (const size_t names = Json(r.Scene).dump().size() + Json(r.LevelFile).dump().size() + Json(r.Version).dump().size();
      names > NamesLimit)
    return fail("\"scene\", \"file\" and \"version\" take " + std::to_string(names) + " bytes, more than the " +
                std::to_string(NamesLimit) + " a replay's header keeps for them");
  const Json& first = get("first");
  if (!first.is_number() || !(first.get<double>() > 0) || first.get<double>() > 10)
    return fail("\"first\" must be a frame time in seconds");
  r.FirstFrameSeconds = first.get<double>();
  const Json& screen = get("screen");
  auto side = [](const Json& j) { return j.is_number_integer() && j.get<int64_t>() >= 64 && j.get<int64_t>() <= 16384; };
  if (!screen.is_array() || screen.size() != 2 || !side(screen[0]) || !side(screen[1]))
    return fail("\"screen\" must be [width, height], each from 64 to 16384 pixels");
  r.ScreenWidth = screen[0].get<int>();
  r.ScreenHeight = screen[1].get<int>();
  const Json& dt = get("dt");
  if (!dt.is_array()) return fail("\"dt\" must be a list of [count, seconds]");
  // Counted before a frame is made: the count is what a file could ask too much of.
  uint64_t frames = 0;
  for (const Json& run : dt) {
    if (!run.is_array() || run.size() != 2 || !run[0].is_number_unsigned() || !run[1].is_number() ||
        !(run[1].get<double>() > 0) || run[1].get<double>() > 10)
      return fail("\"dt\" must be a list of [count, seconds], seconds above 0 and at most 10");
    const uint64_t count = run[0].get<uint64_t>();
    constexpr uint64_t Most = std::numeric_limits<uint64_t>::max();
    frames = count > Most - frames ? Most : frames + count;
  }
  if (frames > MaxFrames)
    return fail("\"dt\" asks for " + std::to_string(frames) + " frames, more than the " + std::to_string(MaxFrames) +
                " of the longest attempt a replay keeps (30 minutes at 120 frames a second)");
  r.Frames.reserve(frames);
  for (const Json& run : dt) r.Frames.resize(r.Frames.size() + run[0].get<size_t>(), Frame{run[1].get<double>(), {}});
  const Json& thrown = get("throw");
  if (!thrown.is_number_unsigned() || thrown.get<uint64_t>() > r.Frames.size()) return fail("\"throw\" must be a frame index");
  r.LastThrow = thrown.get<size_t>();
  const Json& input = get("input");
  if (!input.is_array()) return fail("\"input\" must be a list");
  for (size_t i = 0; i < input.size(); ++i)
    if (!ReadEntry(input[i], r.Frames, why)) return fail("input entry " + std::to_string(i + 1) + ": " + why);
  *this = std::move(r);
  return true;
}
