#include "game/flow/CommunityPanel.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "game/flow/FadePanel.h"
#include "game/flow/MyLevels.h"
#include "platform/ui/Widgets.h"

namespace {
void Set(const Ref<Text>& text, std::string value) {
  if (Text* t = text.Get(); t && t->Value != value) t->Value = std::move(value);
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}
}  // namespace

void CommunityPanel::OnCreate() { _instance = Ref<CommunityPanel>(this); }

std::string CommunityPanel::RowLine(const SharedLevel& level) {
  char rating[16];
  std::snprintf(rating, sizeof rating, "%.1f", level.Rating);
  const std::string title = level.Title.empty() ? "LEVEL " + level.Id.substr(0, 6) : Upper(level.Title);
  return title + "  " + (level.Ratings > 0 ? std::string(rating) + " STARS (" + std::to_string(level.Ratings) + ")"
                                           : std::string("NOT RATED YET"));
}

std::string CommunityPanel::IdOf(int level) const {
  auto it = _ids.find(level);
  return it == _ids.end() ? std::string() : it->second;
}

void CommunityPanel::Say(std::string line) {
  _told = false;
  Set(Status, std::move(line));
}

void CommunityPanel::Tell(std::string line) {
  Say(std::move(line));
  _told = true;
}

void CommunityPanel::Open() {
  _open = true;
  if (FadePanel* view = View.Get()) view->SetActive(true);
  ShowOrder(static_cast<int>(_order));
}

void CommunityPanel::Close() {
  _open = false;
  if (FadePanel* view = View.Get()) view->SetActive(false);
}

void CommunityPanel::ShowOrder(int order) {
  _order = static_cast<CommunityLevels::Order>(std::clamp(order, 0, 2));
  _page = 0;
  TurnPage(0);
}

void CommunityPanel::TurnPage(int delta) {
  CommunityLevels* levels = CommunityLevels::Instance();
  for (const Ref<Text>& row : Rows) Set(row, "-");
  if (!levels) {
    Say("OFFLINE: NO SERVER TO ASK");
    Set(PageText, "");
    return;
  }
  // Past the last page there is nothing to turn to.
  if (delta > 0 && !levels->List().Loading && levels->List().Levels.size() < Rows.size()) delta = 0;
  _page = std::max(0, _page + delta);
  Set(PageText, "PAGE " + std::to_string(_page + 1));
  Say("LOADING");
  levels->RequestPage(_order, _page);
}

void CommunityPanel::PlayRow(int row) {
  CommunityLevels* levels = CommunityLevels::Instance();
  if (!levels) return Say("OFFLINE: NO SERVER TO ASK");
  const auto& list = levels->List().Levels;
  if (row < 0 || row >= static_cast<int>(list.size())) return Tell("NOTHING THERE: PICK A LEVEL");
  _downloading = list[static_cast<size_t>(row)].Id;
  Say("DOWNLOADING");
  levels->Download(_downloading);
}

void CommunityPanel::RateLast(int stars) {
  CommunityLevels* levels = CommunityLevels::Instance();
  if (!levels) return Say("OFFLINE: NO SERVER TO ASK");
  if (_lastPlayed.empty()) return Tell("PLAY A LEVEL FIRST, THEN RATE IT");
  _rating = true;
  Say("RATING");
  levels->Rate(_lastPlayed, stars);
}

void CommunityPanel::Downloaded(const CommunityLevels& levels) {
  const CommunityLevels::Transfer& got = levels.Downloaded();
  if (got.Id != _downloading || got.Loading) return;
  const std::string id = std::exchange(_downloading, std::string());
  if (!got.Error.empty()) return Tell("NOT DOWNLOADED: " + Upper(got.Error.substr(0, 40)));
  MyLevels* mine = MyLevels::Instance();
  const int number = mine ? mine->AddFile(got.Result) : 0;
  if (number == 0) return Tell("THAT LEVEL CANNOT BE PLAYED HERE");
  _ids[number] = id;
  _lastPlayed = id;
  Close();
  mine->Play(number);
}

void CommunityPanel::Draw(const CommunityLevels& levels) {
  const CommunityLevels::ListView& list = levels.List();
  for (size_t i = 0; i < Rows.size(); ++i) Set(Rows[i], i < list.Levels.size() ? RowLine(list.Levels[i]) : "-");
  if (!_downloading.empty() || _rating || _told) return;
  if (list.Loading) Say("LOADING");
  else if (!list.Error.empty()) Say("NO ANSWER FROM THE SERVER");
  else if (list.Levels.empty()) Say(_page == 0 ? "NO LEVELS SHARED YET" : "NO MORE LEVELS");
  else Say(_lastPlayed.empty() ? "PICK A LEVEL TO PLAY IT" : "RATE THE LAST ONE YOU PLAYED: 1 TO 5");
}

void CommunityPanel::OnUpdate() {
  const CommunityLevels* levels = CommunityLevels::Instance();
  if (!_open || !levels) return;
  Draw(*levels);
  if (!_downloading.empty()) Downloaded(*levels);
  if (_rating && !levels->Rated().Loading) {
    _rating = false;
    const CommunityLevels::Transfer& r = levels->Rated();
    Tell(r.Result == "rated" ? "THANKS FOR RATING" : r.Result == "already-rated" ? "YOU RATED IT ALREADY" : "NOT RATED: NO ANSWER");
  }
}
