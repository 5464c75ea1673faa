#include "game/flow/WinPanel.h"

#include <algorithm>
#include <cmath>

#include "game/flow/Level.h"
#include "game/state/ScoreKeeper.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

void WinPanel::ShowResult(int64_t score, int unusedBirds, int64_t bonus, const Level* level) {
  _score = score;
  _bonus = std::max<int64_t>(0, bonus);
  _unused = unusedBirds;
  _level = Ref<Level>(const_cast<Level*>(level));
  _elapsed = 0;
  _shown = _score;
  Draw();
}

void WinPanel::Finish() {
  _elapsed = CountTime;
  _shown = _score + _bonus;
  Draw();
}

void WinPanel::OnUpdate() {
  if (_shown >= _score + _bonus) return;
  _elapsed += Time::RealDeltaTime();
  const double t = CountTime > 0 ? std::min(1.0, _elapsed / CountTime) : 1.0;
  // Worked out from the whole elapsed time, so rounding never builds up and t = 1 lands exactly on
  // the sum, which ends the count. Halfway through, a bonus of 20000 adds 10000.
  _shown = _score + static_cast<int64_t>(std::llround(static_cast<double>(_bonus) * t));
  Draw();
}

void WinPanel::Draw() {
  const Level* level = _level.Get();
  _lit = level ? level->StarsFor(_shown) : 1;
  if (Text* t = ScoreText.Get()) t->Value = "SCORE " + ScoreKeeper::Format(_shown);
  if (Text* t = BonusText.Get()) {
    const int64_t counted = _shown - _score;
    t->Value = _unused > 0 ? std::to_string(_unused) + (_unused == 1 ? " BIRD LEFT +" : " BIRDS LEFT +") +
                                 ScoreKeeper::Format(counted)
                           : "";
  }
  for (size_t i = 0; i < Stars.size(); ++i)
    if (Image* star = Stars[i].Get()) star->Sprite = static_cast<int>(i) < _lit ? StarSprite : EmptyStarSprite;
}
