#include "platform/tween/Tween.h"

#include <exception>

#include "platform/core/Log.h"

void Tween::Reserve(size_t more) {
  if (Tween* tweens = Find()) tweens->_tweens.reserve(tweens->_tweens.size() + more);
}

Tween* Tween::Find() { return Host::FindSystem<Tween>(); }

Tween::Entry* Tween::Of(const SceneObject* target) {
  for (Entry& e : _tweens)
    if (e.target.Get() == target) return &e;
  return nullptr;
}

void Tween::MoveTo(SceneObject* target, Vec3 position, float time, std::string_view easeType,
                   SceneObject* onCompleteTarget, std::string_view onComplete) {
  if (!target) {
    Log::Error("TWEEN: [MoveTo] no object to move");
    return;
  }
  Tween* tweens = Find();
  if (!tweens) {
    Log::Error("TWEEN: [" + target->Path() + "] the host has no tween system; the object does not move");
    return;
  }
  EaseType ease = DefaultEase;
  if (!easeType.empty() && !Easing::FromName(easeType, ease)) {
    Log::Error("TWEEN: [" + target->Path() + "] unknown easing '" + std::string(easeType) + "'; moving linearly");
    ease = EaseType::linear;
  }
  Entry entry;
  entry.target = target;
  entry.from = target->Position();
  entry.to = position;
  entry.duration = time;
  entry.ease = ease;
  // Without a receiver of its own, the completion message goes to the moved object.
  entry.completeTarget = onCompleteTarget ? onCompleteTarget : target;
  entry.completeMethod = onComplete;
  // A new move replaces the running one and starts from where the object is now; the old one's
  // completion is never sent.
  if (Entry* existing = tweens->Of(target)) *existing = std::move(entry);
  else tweens->_tweens.push_back(std::move(entry));
}

bool Tween::IsTweening(const SceneObject* target) {
  Tween* tweens = Find();
  // Null is turned away first, as it could match an entry whose object is gone.
  return tweens && target && tweens->Of(target);
}

void Tween::Stop(const SceneObject* target) {
  if (Tween* tweens = Find()) std::erase_if(tweens->_tweens, [&](const Entry& e) { return e.target.Get() == target; });
}

namespace {
constexpr double ArrivalSlack = 1e-6;  // seconds
}  // namespace

void Tween::OnAfterUpdate() {
  const float dt = Host::Current().GetClock().DeltaTime();
  _completions.clear();
  // Erasing slides the next entry into slot i, so i advances only when the entry stays.
  for (size_t i = 0; i < _tweens.size();) {
    Entry& e = _tweens[i];
    SceneObject* target = e.target.Get();
    // A move is dropped, not paused, when its object is inactive: the object stays where it is and
    // no completion is sent.
    if (!target || target->IsDestroyed() || !target->ActiveInHierarchy()) {
      _tweens.erase(_tweens.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    e.elapsed += dt;
    const double elapsed = e.elapsed;
    // A microsecond of slack: frame times are floats, and fifty steps of 0.02 s fall short
    // of one second by a few billionths.
    if (e.duration <= 0 || elapsed + ArrivalSlack >= e.duration) {
      // Lands on the exact end, free of rounding. A duration of zero or less arrives here in its
      // first step and so never reaches the division below.
      target->SetPosition(e.to);
      if (!e.completeMethod.empty()) _completions.push_back({e.completeTarget, std::move(e.completeMethod)});
      _tweens.erase(_tweens.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const float share = Easing::Evaluate(e.ease, static_cast<float>(elapsed / e.duration));
    // The share may pass 1 on overshooting curves, which carries the object beyond its end for a
    // while. A linear move from 0 to 10 stands at 2.5 after a quarter of its time.
    target->SetPosition(e.from + (e.to - e.from) * share);
    ++i;
  }
  // Completions run once every tween has stepped, so one that starts a new tween does not
  // disturb this walk; the new tween takes its first step in the next frame.
  for (Completion& c : _completions) {
    // Looked up again here because an earlier completion in this loop may have destroyed the
    // receiver.
    SceneObject* receiver = c.target.Get();
    if (!receiver || receiver->IsDestroyed()) continue;
    try {
      // A completion that throws is logged by itself, so the remaining ones still run.
      receiver->SendMessage(c.method);
    } catch (const std::exception& error) {
      Log::Error("TWEEN: [" + receiver->Path() + "] completion '" + c.method + "' failed: " + error.what());
    }
  }
  _completions.clear();
}
