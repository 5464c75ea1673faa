#pragma once
// Sends the analytics spool to a collector in batches. An event stays in the spool until the
// collector has accepted the batch it is in; how far the spool has been accepted is written
// durably next to it ("<spool>.sent"), with the range of the batch in flight, so a killed game
// loses nothing and resends only a batch whose acceptance it never heard of, unchanged. The batch id names the spool position, and the
// collector takes each id once, so such a resend is not counted twice.
#include <cstdint>
#include <string>

#include "platform/core/Host.h"

class AnalyticsUpload : public HostSystem {
 public:
  // An event line is a few dozen bytes; a longer one than this is damage, skipped unread.
  static constexpr size_t MaxEventBytes = 64 * 1024;
  struct Options {
    std::string SpoolFile;
    std::string CollectorUrl;
    size_t BatchSize = 50;           // events a request
    double PollSeconds = 2;          // how often an idle spool is looked at
    double FirstRetrySeconds = 1;    // back-off after a failure, doubled each time...
    double MaxRetrySeconds = 60;     // ...up to this
  };
  explicit AnalyticsUpload(Options options);

  static AnalyticsUpload* Instance();

  uint64_t AcceptedBytes() const { return _offset; }
  uint64_t BatchesAccepted() const { return _accepted; }
  bool InFlight() const { return _inFlight; }
  double RetryDelay() const { return _retry; }
  // Looks at the spool on the next frame instead of after the poll interval.
  void Nudge() { _nextAttempt = 0; }

  void OnAfterUpdate() override;

 private:
  void LoadState();
  bool SaveState();
  void Sent(uint64_t end, bool ok, const std::string& error);

  Options _options;
  std::string _stateFile;
  std::string _install;
  uint64_t _generation = 0;
  uint64_t _offset = 0;
  uint64_t _pendingEnd = 0;  // end of the batch sent but not yet answered; 0 for none
  uint64_t _accepted = 0;
  bool _inFlight = false;
  bool _failing = false;
  uint64_t _skipped = 0;       // lines of the spool that were no event, this run
  uint64_t _firstSkipped = 0;  // where the first of them began
  bool _skipReported = false;
  double _nextAttempt = 0;
  double _retry;
};
