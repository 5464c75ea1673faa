#include "game/flow/GameController.h"

#include <algorithm>
#include <utility>

#include "ads/AdManager.h"
#include "game/camera/BackgroundController.h"
#include "game/flow/FadePanel.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MyLevels.h"
#include "game/flow/WinPanel.h"
#include "game/meme/MlgText.h"
#include "game/physics/BirdManager.h"
#include "game/state/ScoreKeeper.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/input/ReplayRecorder.h"
#include "platform/storage/Analytics.h"
#include "platform/ui/Widgets.h"
#include "utils/AudioUtility.h"

void GameController::Describe(ClassBuilder<GameController>& c) {
  c.Requires<GameManager>();
  c.Field("Maps", &GameController::Maps)
      .Field("GameView", &GameController::GameView)
      .Field("MapReturnBtn", &GameController::MapReturnBtn)
      .Field("StartView", &GameController::StartView)
      .Field("GameOver", &GameController::GameOver)
      .Field("WinView", &GameController::WinView)
      .Field("LoseView", &GameController::LoseView)
      .Field("PauseView", &GameController::PauseView)
      .Field("PauseBtn", &GameController::PauseBtn)
      .Field("WinScore", &GameController::WinScore)
      .Field("ReplayStatus", &GameController::ReplayStatus)
      .Field("LevelMusic", &GameController::LevelMusic)
      .Field("GameMusic", &GameController::GameMusic)
      .Method("Play", &GameController::Play)
      .Method("OpenLevel", &GameController::OpenLevel)
      .Method("Win", &GameController::Win)
      .Method("Lose", &GameController::Lose)
      .Method("RetryLevel", &GameController::RetryLevel)
      .Method("NextLevel", &GameController::NextLevel)
      .Method("PlayNextLevel", &GameController::PlayNextLevel)
      .Method("Pause", &GameController::Pause)
      .Method("UnPause", &GameController::UnPause)
      .Method("ReturnHome", &GameController::ReturnHome)
      .Method("LeaveLevel", &GameController::LeaveLevel)
      .Method("ShowPauseBtn", &GameController::ShowPauseBtn)
      .Method("ShowReplay", &GameController::ShowReplay)
      .Method("SaveReplay", &GameController::SaveReplay);
}

void GameController::Show(const Ref<SceneObject>& object, bool show) {
  if (SceneObject* o = object.Get()) o->SetActive(show);
}

void GameController::ShowGameOver() {
  // A result screen opens with nothing saved yet.
  if (Text* status = ReplayStatus.Get()) status->Value.clear();
  Show(GameOver, true);
}

void GameController::OnCreate() {
  _instance = Ref<GameController>(this);
  PlayState::SetPaused(false);
  _gameManager = Ref<GameManager>(Owner().GetComponent<GameManager>());
  if (GameManager* gm = _gameManager.Get()) gm->SetEnabled(false);
  else Log::Error("GAME: [" + Owner().Path() + "] GameController needs a GameManager on its object");
}

void GameController::OnDestroy() {
  // Without its controller the game is not paused, as before there was one.
  if (_instance->Get() == this) PlayState::SetPaused(false);
}

void GameController::OnStart() {
  Show(GameView, false);
  Show(PauseBtn, false);
  Show(StartView, true);
  ChangeToLevelMusic();
}

void GameController::ChangeToLevelMusic() {
  if (AudioUtility* audio = AudioUtility::Instance()) audio->ChangeMusic(LevelMusic);
}

const std::vector<AudioClip>& GameController::GetCurrentEpisodeMusic() const {
  // The list is returned by reference, so the empty one has to outlive the call.
  static const std::vector<AudioClip> none;
  const int episode = SceneryEpisode();
  for (const ::GameMusic& record : GameMusic)
    if (record.Episode == episode) return record.Music;
  return none;
}

int GameController::SceneryEpisode() const {
  const LevelManager* levels = LevelManager::Instance();
  const SceneObject* object = levels ? levels->GetCurrentLevel() : nullptr;
  const Level* level = object ? object->GetComponent<Level>() : nullptr;
  // Zero or less means the level names no scenery of its own, and the choice falls through to the
  // episode.
  if (level && level->Background > 0) return level->Background;
  if (levels && MyLevels::IsMine(levels->CurrentLevel())) return 1;
  return _currentEpisode;
}

bool GameController::PlayLevel(int level) {
  LevelManager* levels = LevelManager::Instance();
  if (!levels) {
    Log::Error("GAME: [" + Owner().Path() + "] there is no LevelManager to open level " + std::to_string(level));
    return false;
  }
  const int previous = levels->CurrentLevel();
  // A level is looked up by making it current for a moment. The old number is put back on failure,
  // and also before the clean-up below, which must run while the level being left is still the
  // current one.
  levels->SetCurrentLevel(level);
  if (!levels->GetCurrentLevel()) {
    levels->SetCurrentLevel(previous);
    Log::Error("GAME: [" + Owner().Path() + "] there is no level " + std::to_string(level) + " to play");
    return false;
  }
  levels->SetCurrentLevel(previous);
  // If the pause panel was open, this has already ended the game and so disabled the manager, and
  // the check below does not end it a second time.
  CloseLevelScreens();
  // Put away what is still out of the level left, however the player came here.
  if (GameManager* gm = _gameManager.Get(); gm && gm->Enabled()) gm->EndGame();
  levels->ChangeLevel();
  // Must come before _currentEpisode changes: it hides the map of the episode still stored, and
  // after the change the old map would stay on the screen.
  ActivateLevels(false);
  Show(StartView, false);
  // Levels count from 1, hence the subtraction: with n levels to an episode, level n gives (n - 1)
  // / n + 1 = 1 and level n + 1 gives n / n + 1 = 2.
  const int episode = MyLevels::IsMine(level) ? MyLevels::Episode : (level - 1) / LevelManager::EpisodeLevels + 1;
  // An episode without an entry in Maps leaves the stored one as it was.
  if (episode <= static_cast<int>(Maps.size())) _currentEpisode = episode;
  // The level and the episode must both be set before RetryLevel, since OpenLevel reads them for
  // the recording, the music and the background.
  levels->SetCurrentLevel(level);
  levels->RetryLevel();
  return true;
}

void GameController::Play(int episode) {
  // An episode without a map would leave the player on an empty screen: refuse it instead.
  if (episode < 1 || episode > static_cast<int>(Maps.size()) || !Maps[episode - 1]) {
    Log::Error("GAME: [" + Owner().Path() + "] there is no map for episode " + std::to_string(episode));
    return;
  }
  _currentEpisode = episode;
  ActivateLevels(true);
  Show(StartView, false);
}

void GameController::ActivateLevels(bool active) {
  // Only the map of _currentEpisode is switched: episode 1 is Maps[0]. At 0, before any choice,
  // the maps are left alone and just the return button changes.
  Show(MapReturnBtn, active);
  if (_currentEpisode >= 1 && _currentEpisode <= static_cast<int>(Maps.size())) Show(Maps[_currentEpisode - 1], active);
}

void GameController::OpenLevel() {
  // Before anything draws a random number: the recording starts from the generator as it is.
  if (ReplayRecorder* recorder = ReplayRecorder::Find()) {
    LevelManager* levels = LevelManager::Instance();
    recorder->BeginLevel(levels ? levels->CurrentLevel() : 0, levels ? levels->GetCurrentLevel() : nullptr);
  }
  ActivateLevels(false);
  if (ScoreKeeper* score = ScoreKeeper::Instance()) score->ResetScore();
  Show(GameView, true);
  Show(PauseBtn, true);
  if (GameManager* gm = _gameManager.Get()) {
    gm->SetEnabled(true);
    gm->StartGame();
  }
  if (MlgText* captions = MlgText::Instance()) captions->ShowStartGameText();
  const std::vector<AudioClip>& music = GetCurrentEpisodeMusic();
  if (music.empty()) {
    // Silence is no reason to stop the level; say so, in case the music was forgotten.
    Log::Info("GAME: [" + Owner().Path() + "] episode " + std::to_string(_currentEpisode) + " has no music");
  } else if (AudioUtility* audio = AudioUtility::Instance()) {
    audio->ChangeMusicRandom(music);
  }
  if (BackgroundController* backgrounds = BackgroundController::Instance()) backgrounds->ShowEpisode(SceneryEpisode());
}

void GameController::Win() {
  // Counted before the game ends: the birds not yet thrown earn the bonus.
  GameManager* gm = _gameManager.Get();
  const Level* played = gm ? gm->GetCurrentLevel() : nullptr;
  int unused = 0;
  if (BirdManager::Instance() && played && gm)
    unused = std::max(0, GameManager::LevelBirdCount(*played) - gm->BirdsThrown());
  ScoreKeeper* keeper = ScoreKeeper::Instance();
  const int64_t score = keeper ? keeper->Score() : 0;
  const int64_t bonus = keeper ? keeper->Bonus(unused) : 0;
  _lastScore = score + bonus;
  _lastStars = played ? played->StarsFor(_lastScore) : 1;
  // The replay keeps what the win earned, so that a server can check it by playing it again.
  if (ReplayRecorder* recorder = ReplayRecorder::Find()) recorder->EndLevel(true, true, _lastScore, _lastStars);

  ShowGameOver();
  Show(WinView, true);
  if (WinPanel* panel = WinScore.Get()) panel->ShowResult(score, unused, bonus, played);
  if (gm) gm->EndGame();
  LevelManager* levels = LevelManager::Instance();
  int level = levels ? levels->CurrentLevel() : 0;
  LevelSuccess(level);
  LevelManager::SaveStars(level, _lastStars);
  Trace::Event("level", {{"level", level}, {"result", "won"}});
  if (levels) levels->ChangeLevel();
  Show(GameView, false);
  Show(PauseBtn, false);
  RequestInterstitial();
  LevelEnded.Raise(level, LevelEnd::Won);
}

void GameController::LevelSuccess(int level) { Analytics::Send("gameOver", {{"level", level}}); }

void GameController::Lose() {
  if (ReplayRecorder* recorder = ReplayRecorder::Find()) recorder->EndLevel(true, false);
  ShowGameOver();
  Show(LoseView, true);
  if (GameManager* gm = _gameManager.Get()) gm->EndGame();
  LevelManager* levels = LevelManager::Instance();
  const int level = levels ? levels->CurrentLevel() : 0;
  Trace::Event("level", {{"level", level}, {"result", "lost"}});
  if (levels) levels->ChangeLevel();
  Show(GameView, false);
  Show(PauseBtn, false);
  RequestInterstitial();
  LevelEnded.Raise(level, LevelEnd::Lost);
}

void GameController::RequestInterstitial() {
  // An editor's TEST is the player's own work in progress, not a level end to sell against.
  if (const GameController* game = Instance(); game && game->TryingLevel()) return;
  if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial(1.0f);
}

void GameController::CloseLevelScreens() {
  Show(GameOver, false);
  Show(WinView, false);
  Show(LoseView, false);
  if (PlayState::Paused()) {
    // Retried from the pause panel: the attempt under way ends first.
    ShowPausePanel(false);
    PlayState::SetPaused(false);
    if (GameManager* gm = _gameManager.Get()) gm->EndGame();
    if (LevelManager* levels = LevelManager::Instance()) levels->ChangeLevel();
  }
}

void GameController::RetryLevel() {
  // From a result screen the level was already put away by Win or Lose; from the pause panel this
  // call does it.
  CloseLevelScreens();
  if (LevelManager* levels = LevelManager::Instance()) levels->RetryLevel();
}

bool GameController::TryLevel(int level, std::function<void()> back) {
  _tryBack = std::move(back);
  if (PlayLevel(level)) return true;
  _tryBack = nullptr;
  return false;
}

bool GameController::BackFromTry() {
  if (!_tryBack) return false;
  CloseLevelScreens();
  // Left during play (not from a result screen, where the level is put away already).
  if (GameManager* gm = _gameManager.Get(); gm && gm->Enabled()) {
    gm->EndGame();
    if (LevelManager* levels = LevelManager::Instance()) levels->ChangeLevel();
  }
  Show(GameView, false);
  Show(PauseBtn, false);
  ChangeToLevelMusic();
  std::exchange(_tryBack, nullptr)();
  return true;
}

void GameController::NextLevel() {
  // A level tried from the editor goes back to it, not to a map.
  if (BackFromTry()) return;
  CloseLevelScreens();
  ActivateLevels(true);
  ChangeToLevelMusic();
}

void GameController::PlayNextLevel() {
  if (BackFromTry()) return;
  LevelManager* levels = LevelManager::Instance();
  const int current = levels ? levels->CurrentLevel() : 0;
  const MyLevels* mine = MyLevels::Instance();
  const int next = !MyLevels::IsMine(current) ? current + 1 : mine ? mine->Next(current) : 0;
  if (!levels || next == 0 || (!MyLevels::IsMine(next) && next > levels->GetNumberOfLevels())) {
    // The last level leaves nothing to go on to but its map.
    NextLevel();
    return;
  }
  PlayLevel(next);
}

// A FadePanel gets the request when the view has one, so that its hide clip can play before the
// object goes inactive. It ignores a state it already has, so LeaveLevel may hide a panel that is
// not open.
void GameController::ShowPausePanel(bool show) {
  SceneObject* view = PauseView.Get();
  if (!view) return;
  if (FadePanel* panel = view->GetComponent<FadePanel>()) panel->SetActive(show);
  else view->SetActive(show);
}

void GameController::Pause() {
  ShowPausePanel(true);
  ShowPauseBtn(false);
  PlayState::SetPaused(true);
}

void GameController::UnPause() {
  ShowPausePanel(false);
  ShowPauseBtn(true);
  PlayState::SetPaused(false);
}

void GameController::ReturnHome() {
  ActivateLevels(false);
  Show(StartView, true);
}

void GameController::LeaveLevel() {
  if (ReplayRecorder* recorder = ReplayRecorder::Find()) recorder->EndLevel(false, false);
  if (TryingLevel()) {
    ShowPausePanel(false);
    PlayState::SetPaused(false);
    LevelManager* levels = LevelManager::Instance();
    const int level = levels ? levels->CurrentLevel() : 0;
    BackFromTry();
    LevelEnded.Raise(level, LevelEnd::Left);
    return;
  }
  Show(GameView, false);
  Show(PauseBtn, false);
  ShowPausePanel(false);
  ActivateLevels(true);
  PlayState::SetPaused(false);
  if (GameManager* gm = _gameManager.Get()) gm->EndGame();
  LevelManager* levels = LevelManager::Instance();
  if (levels) levels->ChangeLevel();
  ChangeToLevelMusic();
  LevelEnded.Raise(levels ? levels->CurrentLevel() : 0, LevelEnd::Left);
}

void GameController::ShowPauseBtn(bool show) { Show(PauseBtn, show); }

void GameController::ShowReplay() {
  ReplayRecorder* recorder = ReplayRecorder::Find();
  if (!recorder || !recorder->Last()) {
    Log::Info("GAME: [" + Owner().Path() + "] there is no throw to replay yet");
    return;
  }
  recorder->RequestShow();
}

void GameController::SaveReplay() {
  std::string saved;
  if (ReplayRecorder* recorder = ReplayRecorder::Find()) saved = recorder->SaveLast();
  else Log::Error("GAME: [" + Owner().Path() + "] replays are not recorded in this run");
  // The log says where; the player sees that it worked.
  if (Text* status = ReplayStatus.Get()) status->Value = saved.empty() ? "THE REPLAY COULD NOT BE SAVED" : "REPLAY SAVED";
}

GameController::Result GameController::LastResult() const {
  Result r;
  r.Episode = _currentEpisode;
  const LevelManager* levels = LevelManager::Instance();
  r.Level = levels ? levels->CurrentLevel() : 0;
  const SceneObject* win = WinView.Get();
  // A win is recognised by the win screen being active, so this has to be called before the result
  // screen is closed. After a loss the score fields still come from the win panel, and ShowResult
  // does not use them.
  r.Won = win && win->ActiveSelf();
  if (const WinPanel* panel = WinScore.Get()) {
    r.Score = panel->Score();
    r.Bonus = panel->Bonus();
    r.UnusedBirds = panel->UnusedBirds();
  }
  return r;
}

void GameController::ShowResult(const Result& result) {
  _currentEpisode = result.Episode;
  LevelManager* levels = LevelManager::Instance();
  if (levels) levels->SetCurrentLevel(result.Level);
  if (BackgroundController* backgrounds = BackgroundController::Instance()) backgrounds->ShowEpisode(SceneryEpisode());
  Show(StartView, false);
  ShowGameOver();
  Show(result.Won ? WinView : LoseView, true);
  if (WinPanel* panel = WinScore.Get(); panel && result.Won) {
    const SceneObject* level = levels ? levels->GetCurrentLevel() : nullptr;
    panel->ShowResult(result.Score, result.UnusedBirds, result.Bonus, level ? level->GetComponent<Level>() : nullptr);
    panel->Finish();
  }
}
