// Collider outlines in the editor overlay: which lines and circles each kind gives, in
// what colour, and which parts of the transform they follow.
#include "game/GameClasses.h"
#include "game/camera/VisibleColliders.h"
#include "platform/core/SceneObject.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/EdgeCollider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/render/Overlay.h"
#include "tests/common/TestHost.h"

namespace {

class VisibleCollidersTest : public HostTest {
 protected:
  VisibleCollidersTest() {
    RegisterGameClasses();
    host->AddSystem<Physics2D>();
    overlay = &host->AddSystem<Overlay>();
    host->SetOverlayEnabled(true);
    outlines = host->CreateObject("Outlines")->AddComponent<VisibleColliders>();
  }
  template <class C>
  C* On(const char* name, Vec3 position, SceneObject* parent = nullptr) {
    SceneObject* o = host->CreateObject(name, parent);
    o->SetLocalPosition(position);
    return o->AddComponent<C>();
  }
  static void ExpectLine(const Overlay::Line& l, Vec3 from, Vec3 to, Color c) {
    EXPECT_NEAR(l.From.x, from.x, 1e-4f);
    EXPECT_NEAR(l.From.y, from.y, 1e-4f);
    EXPECT_NEAR(l.To.x, to.x, 1e-4f);
    EXPECT_NEAR(l.To.y, to.y, 1e-4f);
    EXPECT_EQ(l.From.z, 0);
    EXPECT_EQ(l.To.z, 0);
    EXPECT_EQ(l.Color, c);
  }
  Overlay* overlay = nullptr;
  VisibleColliders* outlines = nullptr;
};

TEST_F(VisibleCollidersTest, NothingToOutlineDrawsNothingAndTheOverlayOffDrawsNothing) {
  Frames(1);
  EXPECT_TRUE(overlay->Lines().empty());
  EXPECT_TRUE(overlay->Spheres().empty());
  On<BoxCollider2D>("Box", {0, 0, 0});
  host->SetOverlayEnabled(false);
  Frames(1);
  EXPECT_TRUE(overlay->Lines().empty());
}

TEST_F(VisibleCollidersTest, ABoxIsFourRedLinesInTheirOrder) {
  auto* box = On<BoxCollider2D>("Box", {5, 5, 0});
  box->Size = {2, 1};
  Frames(1);
  const Color red{1, 0, 0, 1};
  ASSERT_EQ(overlay->Lines().size(), 4u);
  ExpectLine(overlay->Lines()[0], {4, 5.5f, 0}, {6, 5.5f, 0}, red);
  ExpectLine(overlay->Lines()[1], {4, 5.5f, 0}, {4, 4.5f, 0}, red);
  ExpectLine(overlay->Lines()[2], {6, 5.5f, 0}, {6, 4.5f, 0}, red);
  ExpectLine(overlay->Lines()[3], {4, 4.5f, 0}, {6, 4.5f, 0}, red);
}

TEST_F(VisibleCollidersTest, BoxesAndPolygonsFollowTheFullTransformEdgesAndCirclesDoNot) {
  SceneObject* parent = host->CreateObject("Scaled");
  parent->SetLocalScale({2, 2, 1});
  parent->SetLocalEulerAngles({0, 0, 90});
  auto* box = On<BoxCollider2D>("Box", {1, 0, 0}, parent);
  box->Size = {2, 1};
  auto* edge = On<EdgeCollider2D>("Edge", {1, 0, 0}, parent);
  edge->Points = {{0, 0}, {1, 0}, {1, 1}};
  edge->Offset = {5, 5};  // not drawn
  auto* poly = On<PolygonCollider2D>("Poly", {0, 0, 0});
  poly->Points = {{0, 0}, {1, 0}, {0, 1}};
  poly->Offset = {1, 1};
  poly->Owner().SetLocalScale({3, 3, 1});
  auto* circle = On<CircleCollider2D>("Circle", {4, 0, 0});
  circle->Radius = 0.5f;
  circle->Offset = {1, 1};
  circle->Owner().SetLocalScale({2, 3, 1});
  circle->Owner().SetLocalEulerAngles({0, 0, 45});
  Frames(1);

  const auto& lines = overlay->Lines();
  ASSERT_EQ(lines.size(), 2u + 4u + 3u);
  // The edge first: at the parent-turned world position (0, 2), own scale 1, unrotated.
  const Color blue{0, 0, 1, 1};
  ExpectLine(lines[0], {0, 2, 0}, {1, 2, 0}, blue);
  ExpectLine(lines[1], {1, 2, 0}, {1, 3, 0}, blue);
  // The box turned a quarter and doubled: its top left (-1, 0.5) lands at (-1, 0).
  ExpectLine(lines[2], {-1, 0, 0}, {-1, 4, 0}, {1, 0, 0, 1});
  // The polygon closed, its offset and scale applied.
  const Color yellow{1, 0.92156863f, 0.015686275f, 1};
  ExpectLine(lines[6], {3, 3, 0}, {6, 3, 0}, yellow);
  ExpectLine(lines[7], {6, 3, 0}, {3, 6, 0}, yellow);
  ExpectLine(lines[8], {3, 6, 0}, {3, 3, 0}, yellow);
  ASSERT_EQ(overlay->Spheres().size(), 1u);
  const Overlay::Sphere& s = overlay->Spheres()[0];
  EXPECT_EQ(s.Centre, Vec3(6, 3, 0));
  EXPECT_FLOAT_EQ(s.Radius, 1.5f);
  EXPECT_EQ(s.Color, (Color{1, 0, 1, 1}));
}

TEST_F(VisibleCollidersTest, ShortEdgesAndEmptyPolygonsDrawNothing) {
  On<EdgeCollider2D>("Edge", {0, 0, 0})->Points = {{1, 1}};
  On<PolygonCollider2D>("Poly", {0, 0, 0})->Points.Edit().clear();
  auto* point = On<PolygonCollider2D>("Point", {2, 0, 0});
  point->Points = {{0, 0}};  // one point: its closing line starts and ends there
  Frames(1);
  ASSERT_EQ(overlay->Lines().size(), 1u);
  ExpectLine(overlay->Lines()[0], {2, 0, 0}, {2, 0, 0}, outlines->PolyColor);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(VisibleCollidersTest, SceneColoursReplaceTheDefaultsAndInactiveObjectsAreLeftOut) {
  outlines->CircleColor = {0, 1, 0, 1};
  On<CircleCollider2D>("Circle", {0, 0, 0});
  On<CircleCollider2D>("Hidden", {0, 0, 0})->Owner().SetActive(false);
  Frames(1);
  ASSERT_EQ(overlay->Spheres().size(), 1u);
  EXPECT_EQ(overlay->Spheres()[0].Color, (Color{0, 1, 0, 1}));
}

}  // namespace
