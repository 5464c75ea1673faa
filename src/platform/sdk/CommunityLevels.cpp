#include "platform/sdk/CommunityLevels.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/ScoreServer.h"
#include "platform/sdk/ServerRequests.h"

namespace fs = std::filesystem;

namespace {
// The server's own bound on a level file.
constexpr size_t MaxLevelBytes = 1u << 20;

// A title as it goes in the query: the few letters the game's names have, spaces as %20.
std::string QueryTitle(const std::string& title) {
  std::string out;
  for (unsigned char c : title) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_') out += char(c);
    else if (c == ' ') out += "%20";
  }
  return out.substr(0, 96);
}

const char* OrderName(CommunityLevels::Order order) {
  switch (order) {
    case CommunityLevels::Order::Rated: return "rated";
    case CommunityLevels::Order::Played: return "played";
    case CommunityLevels::Order::Newest: break;
  }
  return "newest";
}
}  // namespace

CommunityLevels::CommunityLevels(Options options) : _options(std::move(options)) {
  while (!_options.BaseUrl.empty() && _options.BaseUrl.back() == '/') _options.BaseUrl.pop_back();
  _options.PageSize = std::clamp(_options.PageSize, 1, 50);
}

CommunityLevels* CommunityLevels::Instance() { return Host::FindSystem<CommunityLevels>(); }

std::string CommunityLevels::FileOf(const std::string& id) const {
  if (_options.DataDir.empty() || !ScoreAnswers::PlainId(id, ScoreAnswers::MaxIdBytes)) return {};
  return (fs::path(_options.DataDir) / "community" / (id + ".json")).string();
}

void CommunityLevels::ShareLevel(const std::string& name, const std::string& levelText, const std::string& title) {
  Tracked& t = _shares[name];
  if (t.Shown.State == Share::Phase::Sending || t.Shown.State == Share::Phase::Proving) return;  // once at a time
  t = Tracked{};
  t.Text = levelText;
  t.Title = QueryTitle(title);
  if (levelText.size() > MaxLevelBytes) {
    t.Shown.State = Share::Phase::Refused;
    t.Shown.Reason = "too-large";
    return;
  }
  t.Shown.State = Share::Phase::Waiting;
  Upload(name, t);
}

CommunityLevels::Share CommunityLevels::ShareOf(const std::string& name) const {
  auto it = _shares.find(name);
  return it == _shares.end() ? Share{} : it->second.Shown;
}

void CommunityLevels::Upload(const std::string& name, Tracked& t) {
  ScoreServer* scores = ScoreServer::Instance();
  // An upload is the player's write: it waits for the identity (OnAfterUpdate asks again).
  if (!scores || !scores->EnsureIdentity() || t.Asking) return;
  t.Shown.State = Share::Phase::Sending;
  AskLevel(name, ServerRequest("POST", Url("/v1/levels?title=" + t.Title), t.Text, scores->Authorized()),
           [this, name](Tracked& t, const HttpResponse& answer, const ParsedAnswer<SharedLevel>& level) {
             if (answer.Outcome == HttpOutcome::ProtocolError) {
               const std::string code = ScoreAnswers::ErrorCode(answer.Body);
               t.Shown.State = Share::Phase::Refused;
               t.Shown.Reason = code.empty() ? "HTTP " + std::to_string(answer.Status) : code;
               return;
             }
             if (!answer.Succeeded() || !level.ok) {
               Log::Error("LEVELS: [" + _options.BaseUrl + "] the level '" + name + "' was not shared: " +
                          Log::Escaped(answer.Succeeded() ? "an answer of another shape" : answer.Error));
               t.Shown.State = Share::Phase::Refused;
               t.Shown.Reason = "no-answer";
               return;
             }
             t.Shown.Id = level.value.Id;
             t.Shown.State = level.value.State == "published" ? Share::Phase::Published
                             : level.value.State == "refused" ? Share::Phase::Refused
                                                              : Share::Phase::Proving;
             t.Shown.Reason = level.value.Reason;
             t.NextPoll = Host::Current().GetClock().RealTime() + _options.PollSeconds;
           });
}

void CommunityLevels::AskLevel(const std::string& name, HttpRequest request, LevelAnswer then) {
  _shares[name].Asking = true;
  auto level = ReadAnswerInto<SharedLevel>(request, ScoreAnswers::ReadLevel);
  HttpClient::Send(std::move(request), [this, name, level, then = std::move(then)](const HttpResponse& answer) {
    auto it = _shares.find(name);
    if (it == _shares.end()) return;
    it->second.Asking = false;
    then(it->second, answer, *level);
  });
}

void CommunityLevels::Poll(const std::string& name, Tracked& t, double now) {
  if (t.Asking || now < t.NextPoll) return;
  if (t.Shown.State == Share::Phase::Waiting) {
    Upload(name, t);
    return;
  }
  if (t.Shown.State != Share::Phase::Proving) return;
  AskLevel(name, ServerRequest("GET", Url("/v1/levels/" + t.Shown.Id)),
           [this](Tracked& t, const HttpResponse& answer, const ParsedAnswer<SharedLevel>& level) {
             t.NextPoll = Host::Current().GetClock().RealTime() + _options.PollSeconds;
             if (!answer.Succeeded() || !level.ok) return;  // asked again at the next look
             if (level.value.State == "published") t.Shown.State = Share::Phase::Published;
             if (level.value.State == "refused") {
               t.Shown.State = Share::Phase::Refused;
               t.Shown.Reason = level.value.Reason;
             }
           });
}

void CommunityLevels::RequestPage(Order order, int page) {
  const uint64_t fetch = ++_listFetch;
  _list = ListView{};
  _list.Sort = order;
  _list.Page = std::max(0, page);
  _list.Loading = true;
  HttpRequest request = ServerRequest("GET", Url(std::string("/v1/levels?order=") + OrderName(order) + "&page=" +
                                           std::to_string(_list.Page) + "&size=" + std::to_string(_options.PageSize)));
  auto levels = ReadAnswerInto<std::vector<SharedLevel>>(request, ScoreAnswers::ReadLevelList);
  HttpClient::Send(std::move(request), [this, fetch, levels](const HttpResponse& answer) {
    if (fetch != _listFetch) return;
    _list.Loading = false;
    if (!answer.Succeeded()) _list.Error = answer.Error;
    else if (!levels->ok) _list.Error = "the list's answer: " + levels->why;
    else _list.Levels = std::move(levels->value);
  });
}

void CommunityLevels::Download(const std::string& id) {
  _download = Transfer{};
  _download.Id = id;
  const std::string file = FileOf(id);
  if (file.empty()) {
    _download.Error = _options.DataDir.empty() ? "no data folder to keep it in" : "no such level";
    return;
  }
  _download.Loading = true;
  HttpClient::Send(ServerRequest("GET", Url("/v1/levels/" + id + "/file")), [this, id, file](const HttpResponse& answer) {
    if (_download.Id != id) return;
    _download.Loading = false;
    std::string why;
    if (!answer.Succeeded()) _download.Error = answer.Error;
    else if (answer.Body.size() > MaxLevelBytes) _download.Error = "larger than a level may be";
    else if (!TextFile::Write(file, answer.Body, why)) _download.Error = why;
    else _download.Result = file;
  });
}

void CommunityLevels::Rate(const std::string& id, int stars) {
  _rating = Transfer{};
  _rating.Id = id;
  ScoreServer* scores = ScoreServer::Instance();
  if (stars < 1 || stars > 5 || !ScoreAnswers::PlainId(id, ScoreAnswers::MaxIdBytes)) {
    _rating.Error = "bad-rating";
    return;
  }
  if (!scores || !scores->EnsureIdentity()) {
    _rating.Error = "no identity yet";
    return;
  }
  _rating.Loading = true;
  HttpRequest request = ServerRequest("POST", Url("/v1/levels/" + id + "/rating"), "{\"stars\":" + std::to_string(stars) + "}",
                                scores->Authorized());
  HttpClient::Send(std::move(request), [this, id](const HttpResponse& answer) {
    if (_rating.Id != id) return;
    _rating.Loading = false;
    if (answer.Succeeded()) _rating.Result = "rated";
    else if (const std::string code = ScoreAnswers::ErrorCode(answer.Body); !code.empty()) _rating.Result = code;
    else _rating.Error = answer.Error;
  });
}

void CommunityLevels::OnAfterUpdate() {
  const double now = Host::Current().GetClock().RealTime();
  for (auto& [name, t] : _shares) Poll(name, t, now);
}
