// The analytics spool and the file that says how far it was sent: the input's first line is
// the state file, the rest the spool. Any bytes give batches of the events that are there,
// or skipped lines with one error line; never a crash nor a batch past the spool's end.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/core/Host.h"
#include "platform/core/Log.h"
#include "platform/sdk/AnalyticsUpload.h"
#include "tests/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (Log::SetStderr(false), true);
  (void)quiet;
  auto [state, spool] = fuzz::Split(data, size, "\n");
  const std::string spoolFile = fuzz::Write("analytics.jsonl", spool);
  fuzz::Write("analytics.jsonl.sent", state);
  Host host;
  AnalyticsUpload::Options options;
  options.SpoolFile = spoolFile;
  options.CollectorUrl = "http://127.0.0.1:9/collect";  // no client in this host: every send fails at once
  options.BatchSize = 4;
  options.PollSeconds = 0;
  options.FirstRetrySeconds = 0;
  options.MaxRetrySeconds = 0;
  auto& upload = host.AddSystem<AnalyticsUpload>(options);
  for (int frame = 0; frame < 3; ++frame) {
    upload.Nudge();
    host.RunFrame(1.0 / 60);
  }
  std::error_code ec;
  if (upload.AcceptedBytes() > std::filesystem::file_size(spoolFile, ec) && !ec) __builtin_trap();
  return 0;
}
