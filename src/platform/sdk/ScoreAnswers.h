#pragma once
// The score server's answers as the game reads them (docs/server.md): a player's identity, a
// submitted score, a board's page and the player's own entry. Every text is bounded and
// checked before the game keeps it: ids and tokens are only letters, digits, '-' and '_' (a
// token goes into a header, so a line break in one must never get that far), names and
// reasons are cut and made printable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PlayerIdentity {
  std::string PlayerId;
  std::string Token;
};

struct ScoreSubmission {
  std::string Id;
  std::string Board;
  std::string State;   // "queued", "verified" or "refused"
  std::string Reason;  // of a refused one: "not-a-win", "another-score", ...
  int64_t Score = 0;
  int Stars = 0;
};

struct BoardEntry {
  int Rank = 0;
  std::string PlayerId;
  std::string Name;  // empty for a player who never chose one
  int64_t Score = 0;
  int Stars = 0;
};

struct BoardPage {
  std::string Board;
  std::vector<BoardEntry> Entries;
};

// A level shared on the server: its id (the SHA-256 of its canonical file), whose it is, and
// how far its proof has got.
struct SharedLevel {
  std::string Id;
  std::string Author;  // the player id of who shared it
  std::string Title;
  std::string State;   // "proving", "published" or "refused"
  std::string Reason;  // of a refused one
  int64_t Plays = 0;
  double Rating = 0;   // the average of its ratings, 0 to 5
  int64_t Ratings = 0;
};

namespace ScoreAnswers {
// A server's ids are 32 or 64 hex; a board name is "game-N-DIGEST" or a level's id.
constexpr size_t MaxIdBytes = 128;
constexpr size_t MaxTokenBytes = 256;
constexpr size_t MaxNameBytes = 96;    // the server's own bound on display names
constexpr size_t MaxReasonBytes = 64;
constexpr size_t MaxEntries = 100;     // a board is its top 100
constexpr size_t MaxListed = 50;       // a page of levels is at most 50

// Letters, digits, '-' and '_', 1 to `most` bytes.
bool PlainId(const std::string& text, size_t most);

// Each is false with `why` set ("playerId: missing", "not JSON", ...) for an answer that is
// not what the server sends; then `out` is as it was.
bool ReadPlayer(const std::string& body, PlayerIdentity& out, std::string& why);
bool ReadSubmission(const std::string& body, ScoreSubmission& out, std::string& why);
bool ReadBoard(const std::string& body, BoardPage& out, std::string& why);
// GET /v1/boards/B/me: the player's entry, or none when the board has none of theirs.
bool ReadMine(const std::string& body, std::optional<BoardEntry>& out, std::string& why);
bool ReadLevel(const std::string& body, SharedLevel& out, std::string& why);
// GET /v1/levels: a page of published levels.
bool ReadLevelList(const std::string& body, std::vector<SharedLevel>& out, std::string& why);
// The `error` code of a refusal ({"error": CODE, "message": ...}); empty when there is none.
std::string ErrorCode(const std::string& body);

// The identity file's text: the register answer's two members, nothing more.
std::string PlayerText(const PlayerIdentity& identity);
}  // namespace ScoreAnswers
