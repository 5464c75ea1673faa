#pragma once
// The levels players share on the score server (docs/server.md): a level of the player's own
// uploaded and followed until the server has proven it winnable; the server's lists of
// published levels, a page at a time; a level downloaded into the data folder's community/
// (apart from the player's own levels); and a level rated once, 1 to 5 stars. Signed writes use
// the player's identity of ScoreServer, which must be in the host too.
//
// Like ScoreServer, nothing here waits: the screens read the views a frame at a time.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Host.h"
#include "platform/sdk/ScoreAnswers.h"
#include "platform/sdk/ServerRequests.h"

class CommunityLevels : public HostSystem {
 public:
  struct Options {
    std::string BaseUrl;
    std::string DataDir;  // downloads go to its community/; empty: they cannot be kept
    double PollSeconds = 1;  // real time between looks at a level being proven
    int PageSize = 5;        // levels a page (the server's bound is 50)
  };
  explicit CommunityLevels(Options options);
  static CommunityLevels* Instance();

  // A level being shared, by the name it has among the player's own.
  struct Share {
    enum class Phase { None, Waiting, Sending, Proving, Published, Refused } State = Phase::None;
    std::string Reason;  // the server's, of a refused one, or why it could not be sent
    std::string Id;
  };
  // Uploads `levelText` (the level file) under `title` (letters, digits, spaces, '-', '_').
  void ShareLevel(const std::string& name, const std::string& levelText, const std::string& title);
  Share ShareOf(const std::string& name) const;

  enum class Order { Newest, Rated, Played };
  struct ListView {
    Order Sort = Order::Newest;
    int Page = 0;
    bool Loading = false;
    std::string Error;
    std::vector<SharedLevel> Levels;
  };
  void RequestPage(Order order, int page);
  const ListView& List() const { return _list; }

  struct Transfer {
    std::string Id;
    bool Loading = false;
    std::string Result;  // the file written, "rated", or the server's code ("already-rated")
    std::string Error;
  };
  // Downloads a published level's file (at most the server's level bound, 1 MiB).
  void Download(const std::string& id);
  const Transfer& Downloaded() const { return _download; }
  void Rate(const std::string& id, int stars);
  const Transfer& Rated() const { return _rating; }
  // Where a level of that id is kept once downloaded.
  std::string FileOf(const std::string& id) const;

  void OnAfterUpdate() override;

 private:
  struct Tracked {
    Share Shown;
    std::string Text, Title;
    double NextPoll = 0;
    bool Asking = false;
  };
  void Upload(const std::string& name, Tracked& t);
  void Poll(const std::string& name, Tracked& t, double now);
  // Sends a request whose answer is a level, and hands it to `then` with the share it is for.
  using LevelAnswer = std::function<void(Tracked&, const HttpResponse&, const ParsedAnswer<SharedLevel>&)>;
  void AskLevel(const std::string& name, HttpRequest request, LevelAnswer then);
  std::string Url(const std::string& path) const { return _options.BaseUrl + path; }

  Options _options;
  std::map<std::string, Tracked> _shares;
  ListView _list;
  uint64_t _listFetch = 0;
  Transfer _download, _rating;
};
