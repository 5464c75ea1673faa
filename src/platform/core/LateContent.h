#pragma once
// Content that arrives after the game has started. A browser shows the start screen first and
// loads what it does not need (the music, episode 2's pictures) behind it; a file of those read
// meanwhile is not an error but not there yet: its reader draws or plays nothing for now and
// tries again later, without a log line.
#include <string>

namespace LateContent {
// Whether `path` is missing only for now: some content is still on its way and the file is not
// there. Natively content never arrives late and this is always false.
bool Pending(const std::string& path);
// Said by the host while content is on its way (and by tests).
void SetArriving(bool arriving);
}  // namespace LateContent
