#include "sandbox/SandboxClasses.h"

#include <cstring>

#include "platform/core/Random.h"
#include "utils/AppRuntime.h"
#include "utils/ObjectPooler.h"
#include "utils/UtilsClasses.h"

void Wanderer::OnEnable() { StartRoutine(Turn()); }

void Wanderer::OnUpdate() {
  Owner().SetPosition(Owner().Position() + Vec3(_heading * (Speed * Time::DeltaTime())));
}

Routine Wanderer::Turn() {
  for (;;) {
    float angle = Random::Range(0.0f, 360.0f) * DegToRad;
    _heading = {std::cos(angle), std::sin(angle)};
    co_await WaitForSeconds{TurnEvery};
  }
}

void Spawner::OnStart() { StartRoutine(Spawn()); }

Routine Spawner::Spawn() {
  for (;;) {
    co_await WaitForSeconds{Interval};
    ObjectPooler* pool = ObjectPooler::Instance();
    if (!pool) continue;
    Vec3 at = Owner().Position() + Vec3(Random::Range(-Area.x, Area.x), Random::Range(-Area.y, Area.y));
    SceneObject* copy = nullptr;
    pool->Instantiate(PoolName, at, copy);
    if (!copy) continue;
    ++_spawned;
    Ref<SceneObject> given(copy);
    AppRuntime::Invoke([given] { given->SetActive(false); }, Lifetime);
  }
}

void RegisterSandboxClasses() {
  RegisterUtilsClasses();
  ClassRegistry::Of<Wanderer>();
  ClassRegistry::Of<Spawner>();
}

namespace {
void Mix(uint64_t& h, const void* data, size_t size) {
  auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ULL;  // FNV-1a
  }
}

void DigestObject(uint64_t& h, const SceneObject& o) {
  Mix(h, o.Name().data(), o.Name().size());
  bool active = o.ActiveInHierarchy();
  Mix(h, &active, sizeof active);
  Vec3 p = o.Position();
  Mix(h, &p, sizeof p);
  for (size_t i = 0; i < o.ChildCount(); ++i) DigestObject(h, *o.Child(i));
}
}  // namespace

uint64_t SceneDigest(const Host& host) {
  uint64_t h = 14695981039346656037ULL;
  for (const auto& root : host.Roots()) DigestObject(h, *root);
  return h;
}
