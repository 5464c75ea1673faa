#include "platform/sdk/AnalyticsUpload.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/net/HttpClient.h"

namespace fs = std::filesystem;

namespace {
// One line of the spool: true with its full length (without the newline) when the line is
// whole; false at the end or before a newline not yet written. Only its first `keep` bytes are
// kept, so a damaged spool with no newline in gigabytes costs no memory.
bool ReadLine(std::istream& in, std::string& line, uint64_t& length, size_t keep) {
  line.clear();
  length = 0;
  std::streambuf* buffer = in.rdbuf();
  for (int c; (c = buffer->sbumpc()) != std::char_traits<char>::eof();) {
    if (c == '\n') return true;
    if (line.size() < keep) line += static_cast<char>(c);
    ++length;
  }
  return false;
}
}  // namespace

AnalyticsUpload::AnalyticsUpload(Options options)
    : _options(std::move(options)), _stateFile(_options.SpoolFile + ".sent"), _retry(_options.FirstRetrySeconds) {
  LoadState();
  std::error_code ec;
  uint64_t size = fs::exists(_options.SpoolFile, ec) ? fs::file_size(_options.SpoolFile, ec) : 0;
  if (size < _offset || size < _pendingEnd) {
    // The spool was replaced behind our back: what is in it now has never been sent.
    _offset = 0;
    _pendingEnd = 0;
    ++_generation;
    SaveState();
  } else if (size > 0 && size == _offset) {
    // Everything was accepted: start the spool afresh so it does not grow for ever. This runs
    // before the first event of the run is written.
    fs::resize_file(_options.SpoolFile, 0, ec);
    if (!ec) {
      _offset = 0;
      ++_generation;
      SaveState();
    }
  }
}

AnalyticsUpload* AnalyticsUpload::Instance() { return Host::FindSystem<AnalyticsUpload>(); }

void AnalyticsUpload::LoadState() {
  std::ifstream in(_stateFile);
  if (in >> _install >> _generation >> _offset) {
    // The batch in flight when the last run ended, if any (older state files have none).
    if (!(in >> _pendingEnd) || _pendingEnd <= _offset) _pendingEnd = 0;
    return;
  }
  std::random_device device;
  std::ostringstream id;
  id << std::hex << device() << device();
  _install = id.str();
  _generation = 0;
  _offset = 0;
  _pendingEnd = 0;
  SaveState();
}

bool AnalyticsUpload::SaveState() {
  const std::string text = _install + " " + std::to_string(_generation) + " " + std::to_string(_offset) + " " +
                           std::to_string(_pendingEnd) + "\n";
  // A temporary of its own: two copies of the game on one data folder never write into one.
  if (std::string why; !TextFile::Write(_stateFile, text, why)) {
    Log::Error("ANALYTICS: [" + _stateFile + "] cannot record what the collector accepted (" + why +
               "); it may be sent again");
    return false;
  }
  return true;
}

void AnalyticsUpload::OnAfterUpdate() {
  double now = Host::Current().GetClock().RealTime();
  if (_inFlight || now < _nextAttempt) return;
  _nextAttempt = now + _options.PollSeconds;
  std::ifstream in(_options.SpoolFile, std::ios::binary);
  if (!in || !in.seekg(static_cast<std::streamoff>(_offset))) return;
  nlohmann::json events = nlohmann::json::array();
  uint64_t end = _offset;
  std::string line;
  uint64_t length = 0;
  bool atEnd = false;
  // A batch whose answer never came is resent exactly as it was, under its id, so events
  // written since cannot hide in a batch the collector already took.
  const bool resend = _pendingEnd > _offset;
  while (resend ? end < _pendingEnd : events.size() < _options.BatchSize) {
    // A line still being written has no newline yet; it waits.
    if (!ReadLine(in, line, length, MaxEventBytes)) {
      atEnd = true;
      break;
    }
    const uint64_t start = end;
    end += length + 1;
    std::string deep;
    auto event = length <= MaxEventBytes && JsonDepthAllowed(line, deep) ? nlohmann::json::parse(line, nullptr, false)
                                                                          : nlohmann::json();
    if (event.is_object()) {
      events.push_back(std::move(event));
    } else {
      if (_skipped++ == 0) _firstSkipped = start;
    }
  }
  // One line a run for a damaged spool, once the damage seen so far has been read past.
  if (_skipped > 0 && !_skipReported && atEnd) {
    _skipReported = true;
    Log::Error("ANALYTICS: [" + _options.SpoolFile + "] " + std::to_string(_skipped) +
               (_skipped == 1 ? " line is" : " lines are") + " not an event (the first at byte " +
               std::to_string(_firstSkipped) + "); skipped");
  }
  if (end == _offset) return;
  if (events.empty()) {  // only unreadable lines: step over them
    _offset = end;
    _pendingEnd = 0;
    SaveState();
    return;
  }
  // Fix the batch's range on disk before it leaves, for a run that is killed waiting.
  if (!resend) {
    _pendingEnd = end;
    SaveState();
  }
  nlohmann::json body{{"batch", _install + ":" + std::to_string(_generation) + ":" + std::to_string(_offset)},
                      {"events", std::move(events)}};
  _inFlight = true;
  HttpRequest request{.Method = "POST", .Url = _options.CollectorUrl, .Body = body.dump(),
                      .Headers = {{"Content-Type", "application/json"}}};
  HttpClient::Send(std::move(request), [this, end](const HttpResponse& r) { Sent(end, r.Succeeded(), r.Error); });
}

void AnalyticsUpload::Sent(uint64_t end, bool ok, const std::string& error) {
  _inFlight = false;
  double now = Host::Current().GetClock().RealTime();
  if (!ok) {
    // One line when the collector starts failing, not one per retry.
    if (!_failing) Log::Error("ANALYTICS: [" + _options.CollectorUrl + "] upload failed, events kept: " + error);
    _failing = true;
    _nextAttempt = now + _retry;
    _retry = std::min(_retry * 2, _options.MaxRetrySeconds);
    return;
  }
  if (_failing) Log::Info("ANALYTICS: [" + _options.CollectorUrl + "] uploads go through again");
  _failing = false;
  _retry = _options.FirstRetrySeconds;
  _offset = end;
  _pendingEnd = 0;
  ++_accepted;
  SaveState();
  _nextAttempt = now;  // more may be waiting
}
