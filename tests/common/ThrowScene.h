#pragma once
// A small playing field for the throw, built in code: a camera, a slingshot with its bands
// and preview, the bird manager and the pool with the four bird templates and "Cluster",
// ground, two bricks and a pig, the explosion with its "EXPLOSION" effect, and a kill zone
// out to the right where the ground ends. Tests drive it with the scripted pointer; tools and
// benchmarks can build the same field.
#include <algorithm>
#include <string>
#include <vector>

#include "game/camera/CameraController.h"
#include "game/flow/GameController.h"
#include "game/flow/Level.h"
#include "game/physics/Bird.h"
#include "game/physics/BirdManager.h"
#include "game/physics/Destroyer.h"
#include "game/physics/Explosion.h"
#include "game/physics/SlingShot.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Host.h"
#include "platform/input/Input.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/tween/Tween.h"
#include "utils/ObjectPooler.h"

struct ThrowScene {
  // Where things stand, in world units.
  static constexpr Vec3 Middle{0, 1, 0};       // between the band origins, also the wait position
  static constexpr Vec3 Spawn{-2, -1.25f, 0};  // first bird of the row
  static constexpr float GroundY = -1.5f;      // top of the ground
  static constexpr float BirdRadius = 0.25f;
  static constexpr float GroundHalfWidth = 30;  // the ground spans x in [-30, 30]
  static constexpr Vec3 KillZone{40, -6, 0};   // a trigger below the field, past the ground

  Input* input = nullptr;
  Physics2D* physics = nullptr;
  Camera* camera = nullptr;
  CameraController* cameraController = nullptr;
  GameController* controller = nullptr;
  SlingShot* slingshot = nullptr;
  BirdManager* birds = nullptr;
  ObjectPooler* pool = nullptr;
  Explosion* explosion = nullptr;
  Level* level = nullptr;
  SceneObject* pauseButton = nullptr;
  std::vector<SceneObject*> bricks;
  SceneObject* pig = nullptr;

  // Adds the systems the field needs to a fresh host and builds it. Template names left out
  // of `templates` are not given to the pool.
  explicit ThrowScene(Host& host, std::vector<std::string> templates = {"MtnDew", "Sanic", "Nuke", "Doritos",
                                                                         "Cluster"}) {
    physics = &host.AddSystem<Physics2D>();
    input = &host.AddSystem<Input>();
    host.AddSystem<Tween>();

    SceneObject* cam = host.CreateObject("Main Camera");
    cam->SetTag(Camera::MainCameraTag);
    cam->SetPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    camera->OrthographicSize = 5;
    cameraController = cam->AddComponent<CameraController>();

    SceneObject* game = host.CreateObject("Game");
    pauseButton = host.CreateObject("PauseBtn", game);
    controller = game->AddComponent<GameController>();
    controller->PauseBtn = pauseButton;

    SceneObject* sling = host.CreateObject("Slingshot");
    SceneObject* left = host.CreateObject("LeftOrigin", sling);
    left->SetPosition({-0.3f, Middle.y, 0});
    SceneObject* right = host.CreateObject("RightOrigin", sling);
    right->SetPosition({0.3f, Middle.y, 0});
    SceneObject* wait = host.CreateObject("WaitPosition", sling);
    wait->SetPosition(Middle);
    auto line = [&](const char* name) { return host.CreateObject(name, sling)->AddComponent<LineRenderer>(); };
    LineRenderer* band1 = line("Band1");
    LineRenderer* band2 = line("Band2");
    LineRenderer* preview = line("Trajectory");
    slingshot = sling->AddComponent<SlingShot>();
    slingshot->LeftSlingshotOrigin = left;
    slingshot->RightSlingshotOrigin = right;
    slingshot->SlingshotLineRenderer1 = band1;
    slingshot->SlingshotLineRenderer2 = band2;
    slingshot->TrajectoryLineRenderer = preview;
    slingshot->BirdWaitPosition = wait;
    slingshot->ThrowSpeed = 10;

    SceneObject* manager = host.CreateObject("BirdManager");
    SceneObject* spawn = host.CreateObject("BirdSpawn", manager);
    spawn->SetPosition(Spawn);
    birds = manager->AddComponent<BirdManager>();
    birds->BirdSpawn = spawn;

    SceneObject* poolObject = host.CreateObject("Pool");
    pool = poolObject->AddComponent<ObjectPooler>();
    const BirdType kinds[] = {BirdType::Default, BirdType::SpeedUp, BirdType::Bomb, BirdType::Cluster,
                              BirdType::ClusterReplica};
    const char* names[] = {"MtnDew", "Sanic", "Nuke", "Doritos", "Cluster"};
    for (size_t i = 0; i < std::size(names); ++i) {
      if (std::find(templates.begin(), templates.end(), names[i]) == templates.end()) continue;
      pool->ObjectTemplates.push_back({BirdTemplate(host, names[i], kinds[i]), 2});
    }

    // The blast's effect: a plain marker, so tests can see where and when it showed.
    SceneObject* blast = host.CreateTemplate("EXPLOSION");
    blast->SetActive(false);
    pool->ObjectTemplates.push_back({blast, 1});
    explosion = host.CreateObject("Explosion")->AddComponent<Explosion>();
    // The sound objects the audio utility plays effects on.
    SceneObject* sound = host.CreateTemplate("AudioPool");
    sound->SetActive(false);
    sound->AddComponent<AudioSource>();
    pool->ObjectTemplates.push_back({sound, 2});

    SceneObject* ground = host.CreateObject("Ground");
    ground->SetPosition({0, GroundY - 0.5f, 0});
    ground->AddComponent<BoxCollider2D>()->Size = {2 * GroundHalfWidth, 1};
    SceneObject* killZone = host.CreateObject("KillZone");
    killZone->SetPosition(KillZone);
    auto* zone = killZone->AddComponent<BoxCollider2D>();
    zone->Size = {40, 2};
    zone->IsTrigger = true;
    killZone->AddComponent<Destroyer>();

    for (int i = 0; i < 2; ++i) {
      SceneObject* brick = host.CreateObject("Brick" + std::to_string(i));
      brick->SetTag("Brick");
      brick->SetPosition({6.0f + 1.5f * static_cast<float>(i), GroundY + 0.5f, 0});
      brick->AddComponent<Rigidbody2D>();
      brick->AddComponent<BoxCollider2D>()->Size = {0.5f, 1};
      bricks.push_back(brick);
    }
    pig = host.CreateObject("Pig");
    pig->SetTag("Pig");
    pig->SetPosition({6.75f, GroundY + 0.4f, 0});
    pig->AddComponent<Rigidbody2D>();
    pig->AddComponent<CircleCollider2D>()->Radius = 0.4f;

    level = host.CreateObject("1")->AddComponent<Level>();
  }

  static SceneObject* BirdTemplate(Host& host, const char* name, BirdType type) {
    SceneObject* t = host.CreateTemplate(name);
    t->SetTag("Bird");
    t->SetPosition(Spawn);
    t->AddComponent<CircleCollider2D>()->Radius = BirdRadius;
    t->AddComponent<TrailRenderer>();
    Bird* bird = t->AddComponent<Bird>();  // brings its Rigidbody2D
    bird->Type = type;
    bird->BirdColliderRadiusBig = 0.5f;
    auto* body = t->GetComponent<Rigidbody2D>();
    body->IsBullet = true;
    body->AngularDrag = 2;  // a bird that lands rolls to a stop within a few seconds
    return t;
  }

  // The "EXPLOSION" copies showing now.
  int ActiveBlasts() const {
    int n = 0;
    for (size_t i = 0; i < pool->ObjectTemplates.size(); ++i)
      if (pool->ObjectTemplates[i].Template->Name() == "EXPLOSION")
        for (const Ref<SceneObject>& copy : pool->PooledObjects(i)) n += copy->ActiveInHierarchy();
    return n;
  }

  // Puts `bird` on the slingshot and enables it, as the game does when a bird has arrived.
  void Ready(SceneObject* bird) {
    slingshot->BirdToThrow = bird;
    slingshot->SlingshotState = SlingshotState::Idle;
    slingshot->SetEnabled(true);
  }
};
