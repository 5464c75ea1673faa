#pragma once
// Tells a system that mirrors poses (the physics worlds) which of the objects it watches may have
// moved since it last looked, so that it need not read every pose each step. An object is
// noted when it or an ancestor is moved, turned, scaled or given another parent; objects
// with nothing watched at or below them are never noted and cost nothing more, and a watch
// hears only of objects it watches itself (a move in the 2D world is nothing to the 3D one).
//
// The system says which objects it watches with SceneObject::WatchPose(watch, ...). A watch belongs to
// the running host and lives no longer than it; at most 32 exist at a time.
#include <cstdint>
#include <vector>

#include "platform/core/SceneObject.h"

class PoseWatch {
 public:
  PoseWatch();
  ~PoseWatch();
  PoseWatch(const PoseWatch&) = delete;
  PoseWatch& operator=(const PoseWatch&) = delete;

  // Calls visit(object) for every watched object whose world pose may have changed since
  // the last call, and forgets them. An object may come more than once.
  template <class Visit>
  void Take(Visit&& visit) {
    for (size_t i = 0; i < _noted.size(); ++i) {
      SceneObject& moved = *_noted[i];
      moved._poseNoted &= ~_bit;
      VisitWatched(moved, visit);
    }
    _noted.clear();
  }
  // Forgets the noted objects that have nothing watched below them: for a system that has
  // just written their poses itself and so knows them.
  void ForgetNotedLeaves();
  bool Empty() const { return _noted.empty(); }

 private:
  friend class SceneObject;
  template <class Visit>
  void VisitWatched(SceneObject& o, Visit& visit) const {
    if (o._poseWatchers) visit(o);
    if (o._poseWatchedBelow == o._poseWatchers) return;
    for (const auto& child : o._children)
      if (child->_poseWatchBits & _bit) VisitWatched(*child, visit);
  }

  uint32_t _bit = 0;
  std::vector<SceneObject*> _noted;
};
