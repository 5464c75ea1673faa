#include "platform/core/PoseWatch.h"

#include <algorithm>
#include <stdexcept>

namespace {
// The watches of the running host (one host runs at a time); slot i has bit 1 << i.
PoseWatch* g_watches[32] = {};
// The slots in use, packed, so that a move looks at no empty slot.
PoseWatch* g_live[32] = {};
int g_liveCount = 0;

void PackLive() {
  g_liveCount = 0;
  for (PoseWatch* w : g_watches)
    if (w) g_live[g_liveCount++] = w;
}
}  // namespace

PoseWatch::PoseWatch() {
  for (uint32_t i = 0; i < 32; ++i)
    if (!g_watches[i]) {
      g_watches[i] = this;
      _bit = 1u << i;
      PackLive();
      return;
    }
  throw std::length_error("PoseWatch: more than 32 at a time");
}

PoseWatch::~PoseWatch() {
  for (SceneObject* o : _noted) o->_poseNoted &= ~_bit;
  for (auto& w : g_watches)
    if (w == this) w = nullptr;
  PackLive();
}

void PoseWatch::ForgetNotedLeaves() {
  std::erase_if(_noted, [this](SceneObject* o) {
    if (o->_poseWatchedBelow != o->_poseWatchers) return false;
    o->_poseNoted &= ~_bit;
    return true;
  });
}

void SceneObject::NotePoseChange() {
  for (int i = 0; i < g_liveCount; ++i)
    if (PoseWatch* w = g_live[i]; (_poseWatchBits & w->_bit) && !(_poseNoted & w->_bit)) {
      _poseNoted |= w->_bit;
      w->_noted.push_back(this);
    }
}

void SceneObject::ForgetPoseNotes() {
  for (PoseWatch* w : g_watches)
    if (w && (_poseNoted & w->_bit)) std::erase(w->_noted, this);
  _poseNoted = 0;
}

void SceneObject::WatchPose(const PoseWatch& by, bool watch) {
  const uint32_t delta = watch ? 1u : ~0u;  // unsigned: -1 wraps
  if (!watch && _poseWatchers == 0) return;
  _poseWatchers += delta;
  for (SceneObject* o = this; o; o = o->_parent) {
    o->_poseWatchedBelow += delta;
    // A bit stays while anything is watched below: exact when watches do not share objects.
    if (watch) o->_poseWatchBits |= by._bit;
    else if (o->_poseWatchedBelow == 0) o->_poseWatchBits = 0;
  }
}

void SceneObject::MoveWatchesFromAncestors(bool add) {
  if (!_poseWatchedBelow) return;
  for (SceneObject* o = _parent; o; o = o->_parent) {
    o->_poseWatchedBelow += add ? _poseWatchedBelow : -_poseWatchedBelow;
    if (add) o->_poseWatchBits |= _poseWatchBits;
    else if (o->_poseWatchedBelow == 0) o->_poseWatchBits = 0;
  }
}
