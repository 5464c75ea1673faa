#pragma once
// The screen flow of the game: the start screen, the level map of each episode, the game
// view, the pause panel and the result screens. It opens a level, reacts to its end (result
// screen, progress mark, analytics event, advert request), and owns the pause flag that the
// slingshot and the camera consult. The game state machine lives on the same object.
#include <functional>
#include <vector>

#include "game/state/PlayState.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/RunStatic.h"
#include "platform/core/SceneObject.h"

class GameManager;
class Text;
class WinPanel;

// How a level played came to its end.
enum class LevelEnd { Won, Lost, Left };

// The pieces of music that may play during one episode's levels.
struct GameMusic {
  int32_t Episode = 0;
  std::vector<AudioClip> Music;  // at least two, since a level never repeats the last piece
  static void Describe(RecordBuilder<GameMusic>& r) { r.Field("Episode", &GameMusic::Episode).Field("Music", &GameMusic::Music); }
};

class GameController : public Behaviour {
 public:
  static constexpr const char* ClassName = "GameController";
  using Base = Behaviour;

  // One level map per episode, index = episode - 1; the third is MY LEVELS (MyLevels::Episode).
  std::vector<Ref<SceneObject>> Maps;
  Ref<SceneObject> GameView;
  Ref<SceneObject> MapReturnBtn;
  Ref<SceneObject> StartView;
  Ref<SceneObject> GameOver;
  Ref<SceneObject> WinView;
  Ref<SceneObject> LoseView;
  Ref<SceneObject> PauseView;  // carries a FadePanel
  Ref<SceneObject> PauseBtn;
  Ref<WinPanel> WinScore;  // counts the score up on the win screen; may be unset
  Ref<Text> ReplayStatus;  // says on the result screens what SAVE REPLAY did; may be unset
  AudioClip LevelMusic;  // the start screen's and the maps' music
  std::vector<::GameMusic> GameMusic;

  static GameController* Instance() { return _instance->Get(); }

  // The episode whose map was last opened, from 1; 0 before the first choice.
  int CurrentEpisode() const { return _currentEpisode; }
  void SetCurrentEpisode(int episode) { _currentEpisode = episode; }
  // True while the pause panel is open: the slingshot and the camera ignore the player.
  bool IsPaused() const { return PlayState::Paused(); }

  void Play(int episode);
  // Opens `level` from wherever the player is (a map, a result screen, the pause panel or
  // another screen such as the editor's): whatever is under way ends first. False, with an
  // error line, for a level the scene does not have.
  bool PlayLevel(int level);
  // PlayLevel for a screen above the flow that tries a level out (the editor's TEST): leaving
  // it, or its result screen's MAP or NEXT, puts it away and calls `back` instead of opening
  // a map. False, with nothing to call back, when the level cannot be played.
  bool TryLevel(int level, std::function<void()> back);
  // A try is under way: a level opened by TryLevel has not gone back yet.
  bool TryingLevel() const { return static_cast<bool>(_tryBack); }
  // The screen the try came from has opened anew on its own: nothing to go back to.
  void ForgetTry() { _tryBack = nullptr; }
  // The episode whose scenery and music the current level has: its Level's Background when
  // set, else its episode (the player's own levels: the first).
  int SceneryEpisode() const;
  // Raised when a level played ends: won, lost, or left from the pause panel (after the
  // result screen has opened, or the map).
  Event<int, LevelEnd> LevelEnded;
  // Closes the result screens and the pause panel and puts the level being played away.
  void CloseLevelScreens();
  void ActivateLevels(bool active);
  // Called by the level manager when a level is played or retried, before its content is
  // brought back.
  void OpenLevel();
  void Win();
  void Lose();
  // From the win, lose or pause screen: the level again, from its start.
  void RetryLevel();
  // Back to the current episode's map.
  void NextLevel();
  // From the win screen straight into the level after it (25 leads to 26; a level of the
  // player's own to the next of them); after the last level, the map.
  void PlayNextLevel();
  void Pause();
  void UnPause();
  void ReturnHome();
  void LeaveLevel();
  void ShowPauseBtn(bool show);
  // The result screens' replay buttons: show the level's last throw again (the program
  // running the game does it, in a run of its own), and save it in the data folder.
  void ShowReplay();
  void SaveReplay();
  // What a result screen showed, to show it again.
  struct Result {
    int Episode = 1;
    int Level = 0;
    bool Won = false;
    int64_t Score = 0, Bonus = 0;
    int UnusedBirds = 0;
  };
  Result LastResult() const;
  // Brings back a result screen, its background behind it and its score counted (after the
  // level's replay was shown).
  void ShowResult(const Result& result);
  static void LevelSuccess(int level);
  // The last win: its score with the bonus for unused birds, and the stars it earned.
  int64_t LastScore() const { return _lastScore; }
  int LastStars() const { return _lastStars; }
  // The music of the current episode's levels; empty when the episode has none.
  const std::vector<AudioClip>& GetCurrentEpisodeMusic() const;

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  static void Describe(ClassBuilder<GameController>& c);

 private:
  static void Show(const Ref<SceneObject>& object, bool show);
  // The result screens, with nothing said yet of a saved replay.
  void ShowGameOver();
  void ShowPausePanel(bool show);
  static void RequestInterstitial();
  void ChangeToLevelMusic();
  // A level being tried (TryLevel): put it away and go back. False otherwise.
  bool BackFromTry();

  static inline RunStatic<Ref<GameController>> _instance{};
  Ref<GameManager> _gameManager;
  int _currentEpisode = 0;
  std::function<void()> _tryBack;  // set while a try is under way
  int64_t _lastScore = 0;
  int _lastStars = 0;
};
