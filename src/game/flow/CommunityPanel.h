#pragma once
// COMMUNITY: the levels players share, as the score server lists them (newest, best rated,
// most played, a page at a time). A row's level is downloaded into the data folder's
// community/ and played as a level of one's own is; the last one played can be rated once, 1
// to 5 stars. Without a server the panel says the game is offline.
#include <map>
#include <string>
#include <vector>

#include "game/flow/FadePanel.h"
#include "platform/core/Component.h"
#include "platform/core/RunStatic.h"
#include "platform/sdk/CommunityLevels.h"

class Text;

class CommunityPanel : public Behaviour {
 public:
  static constexpr const char* ClassName = "CommunityPanel";
  using Base = Behaviour;

  Ref<FadePanel> View;
  std::vector<Ref<Text>> Rows;  // the row buttons' labels, from the top
  Ref<Text> PageText;
  Ref<Text> Status;

  static CommunityPanel* Instance() { return _instance->Get(); }

  void Open();
  void Close();
  void ShowOrder(int order);  // 0 newest, 1 best rated, 2 most played
  void TurnPage(int delta);
  void PlayRow(int row);
  void RateLast(int stars);

  // The server's id of the community level playing as number `level`; empty for any other.
  std::string IdOf(int level) const;
  // "TWO PLANKS  4.5 STARS (12)" for a row.
  static std::string RowLine(const SharedLevel& level);

  void OnCreate() override;
  void OnUpdate() override;

  static void Describe(ClassBuilder<CommunityPanel>& c) {
    c.Field("View", &CommunityPanel::View)
        .Field("Rows", &CommunityPanel::Rows)
        .Field("PageText", &CommunityPanel::PageText)
        .Field("Status", &CommunityPanel::Status)
        .Method("OpenCommunity", &CommunityPanel::Open)
        .Method("CloseCommunity", &CommunityPanel::Close)
        .Method("ShowOrder", &CommunityPanel::ShowOrder)
        .Method("TurnCommunityPage", &CommunityPanel::TurnPage)
        .Method("PlayRow", &CommunityPanel::PlayRow)
        .Method("RateLast", &CommunityPanel::RateLast);
  }

 private:
  void Say(std::string line);
  // Says the outcome of the player's last action, and keeps it until the next.
  void Tell(std::string line);
  void Draw(const CommunityLevels& levels);
  void Downloaded(const CommunityLevels& levels);

  static inline RunStatic<Ref<CommunityPanel>> _instance{};
  bool _open = false;
  CommunityLevels::Order _order = CommunityLevels::Order::Newest;
  int _page = 0;
  std::string _downloading;  // the id asked for
  std::string _lastPlayed;   // the id of the community level played last
  bool _rating = false;
  bool _told = false;
  std::map<int, std::string> _ids;  // level number -> server id
};
