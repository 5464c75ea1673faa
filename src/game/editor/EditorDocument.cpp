#include "game/editor/EditorDocument.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <memory>

#include "game/flow/Level.h"
#include "platform/core/ContentDocument.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TextFile.h"

namespace {
// Overlaps and contacts thinner than this are touching, not overlapping: stacked pieces meet
// exactly, and positions are kept to a millimetre.
constexpr float Hair = 1e-3f;
// Undo steps kept; the oldest go first. A long session of edits stays a few megabytes.
constexpr size_t MaxUndoSteps = 1000;
// The Level's counts of each kind of bird, in the order of EditorDocument::Bird.
constexpr auto& Counts = Level::CountFields;

// The most corners an outline the editor places may have: the collider's own bound.
constexpr size_t MaxOutline = 64;

// An outline of [x, y] pairs from a palette or a level file: 3 to MaxOutline points within
// 100 units of the piece's centre.
bool ReadOutline(const ContentValue& list, std::vector<Vec2>& out) {
  if (!list.IsArray() || list.Size() < 3 || list.Size() > MaxOutline) return false;
  out.clear();
  for (size_t i = 0; i < list.Size(); ++i) {
    const ContentValue p = list.At(i);
    if (!p.IsArray() || p.Size() != 2 || !p.At(0).IsNumber() || !p.At(1).IsNumber() ||
        std::abs(p.At(0).AsDouble()) > 100 || std::abs(p.At(1).AsDouble()) > 100)
      return false;
    out.push_back({static_cast<float>(p.At(0).AsDouble()), static_cast<float>(p.At(1).AsDouble())});
  }
  return true;
}

Vec2 Turned(Vec2 p, float degrees) {
  const float c = std::cos(degrees * DegToRad), s = std::sin(degrees * DegToRad);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

Vec2 HalfExtents(const PieceKind& kind, float angle) {
  if (kind.Circle) return {kind.Size.x / 2, kind.Size.x / 2};
  if (!kind.Points.empty()) {
    // Around the piece's centre, as far as the farthest turned corner reaches either way.
    Vec2 h;
    for (Vec2 p : kind.Points) {
      const Vec2 t = Turned(p, angle);
      h = {std::max(h.x, std::abs(t.x)), std::max(h.y, std::abs(t.y))};
    }
    return h;
  }
  const float c = std::abs(std::cos(angle * DegToRad)), s = std::abs(std::sin(angle * DegToRad));
  return {(kind.Size.x * c + kind.Size.y * s) / 2, (kind.Size.x * s + kind.Size.y * c) / 2};
}

// The length two intervals share, negative when there is a gap: 0..2 and 1..5 give 1, 0..2 and
// 3..5 give -1.
float Spread(float aMin, float aMax, float bMin, float bMax) { return std::min(aMax, bMax) - std::max(aMin, bMin); }

// To a whole number of `step`s, a fraction 1/n of a unit (a millimetre): divided by n rather
// than multiplied by the step, whose float is not exact, so 14 stays 14 and not 14.000001.
float RoundTo(float value, float step) {
  // Rounding the inverse removes the float error of the step: 0.001f gives exactly 1000, and
  // 1.2344 becomes 1234 / 1000 = 1.234. The step must be one n-th of a unit for this to hold.
  const double perUnit = std::round(1.0 / static_cast<double>(step));
  return static_cast<float>(std::round(static_cast<double>(value) * perUnit) / perUnit);
}

// Degrees in (-180, 180], kept to a thousandth.
float NormalAngle(float degrees) {
  // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270 becomes
  // -90, -190 becomes 170 and -180 becomes 180.
  double a = std::fmod(static_cast<double>(degrees), 360.0);
  if (a <= -180) a += 360;
  if (a > 180) a -= 360;
  return static_cast<float>(std::round(a * 1000) / 1000);
}

// A piece's shape in the world: a circle, or the corners of a convex outline (a turned box,
// a triangle) counter-clockwise.
struct Shape {
  bool circle = false;
  Vec2 centre;
  float radius = 0;
  std::vector<Vec2> corners;
};

Shape ShapeOf(const PieceKind& kind, const Piece& piece) {
  Shape s;
  s.circle = kind.Circle;
  s.centre = piece.Position;
  s.radius = kind.Size.x / 2;
  if (kind.Circle) return s;
  const Vec2 h = kind.Size / 2;
  const std::vector<Vec2> box{{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
  const std::vector<Vec2>& outline = kind.Points.empty() ? box : kind.Points;
  for (Vec2 p : outline) s.corners.push_back(piece.Position + Turned(p, piece.Angle));
  // Counter-clockwise, whichever way the outline was written.
  float area = 0;
  for (size_t i = 0; i < s.corners.size(); ++i) {
    const Vec2 a = s.corners[i], b = s.corners[(i + 1) % s.corners.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) std::reverse(s.corners.begin(), s.corners.end());
  return s;
}

// How far `p` is inside each edge's line, the least of them: above 0 inside the outline.
float Depth(const Shape& s, Vec2 p) {
  float least = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < s.corners.size(); ++i) {
    const Vec2 a = s.corners[i], b = s.corners[(i + 1) % s.corners.size()];
    const Vec2 edge = b - a;
    const float length = edge.Magnitude();
    if (length <= 0) continue;
    least = std::min(least, (edge.x * (p.y - a.y) - edge.y * (p.x - a.x)) / length);
  }
  return least;
}

// The outline's point nearest to `p` (on an edge).
Vec2 Nearest(const Shape& s, Vec2 p) {
  Vec2 best = s.corners.front();
  for (size_t i = 0; i < s.corners.size(); ++i) {
    const Vec2 a = s.corners[i], b = s.corners[(i + 1) % s.corners.size()];
    const Vec2 edge = b - a;
    const float t = edge.SqrMagnitude() > 0 ? std::clamp(Vec2::Dot(p - a, edge) / edge.SqrMagnitude(), 0.0f, 1.0f) : 0;
    const Vec2 q = a + edge * t;
    if (Vec2::Distance(q, p) < Vec2::Distance(best, p)) best = q;
  }
  return best;
}

bool ShapesOverlap(const Shape& a, const Shape& b) {
  if (a.circle && b.circle) return Vec2::Distance(a.centre, b.centre) < a.radius + b.radius - Hair;
  if (a.circle || b.circle) {
    const Shape& circle = a.circle ? a : b;
    const Shape& outline = a.circle ? b : a;
    // The centre inside the outline, or nearer its edge than the radius.
    if (Depth(outline, circle.centre) > 0) return true;
    return Vec2::Distance(Nearest(outline, circle.centre), circle.centre) < circle.radius - Hair;
  }
  // Separating axes: the edge normals of both outlines.
  for (const Shape* s : {&a, &b})
    for (size_t i = 0; i < s->corners.size(); ++i) {
      const Vec2 edge = s->corners[(i + 1) % s->corners.size()] - s->corners[i];
      if (edge.SqrMagnitude() <= 0) continue;
      const Vec2 axis = Vec2{-edge.y, edge.x} / edge.Magnitude();
      auto spread = [&](const Shape& t, float& lo, float& hi) {
        lo = std::numeric_limits<float>::infinity(), hi = -lo;
        for (Vec2 p : t.corners) lo = std::min(lo, Vec2::Dot(p, axis)), hi = std::max(hi, Vec2::Dot(p, axis));
      };
      float aLo, aHi, bLo, bHi;
      spread(a, aLo, aHi);
      spread(b, bLo, bHi);
      if (Spread(aLo, aHi, bLo, bHi) < Hair) return false;
    }
  return true;
}

bool Contains(const Shape& s, Vec2 p) {
  if (s.circle) return (p - s.centre).SqrMagnitude() <= s.radius * s.radius;
  return Depth(s, p) >= 0;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Birds

const char* EditorDocument::BirdName(Bird bird) { return EnumNames<BirdKind>::Names[static_cast<size_t>(bird)]; }

// The match is exact, including case. The index in the names becomes the enum value, so the names
// must stand in the order of Bird.
std::optional<EditorDocument::Bird> EditorDocument::BirdNamed(std::string_view name) {
  for (size_t i = 0; i < std::size(EnumNames<BirdKind>::Names); ++i)
    if (name == EnumNames<BirdKind>::Names[i]) return static_cast<Bird>(i);
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// The palette

bool EditorDocument::LoadPalette(const std::string& path, std::string& error) {
  ContentDocument file;
  std::string why;
  auto fail = [&](const std::string& what) {
    error = "EDITOR: [" + path + "] " + what;
    return false;
  };
  if (!file.Read(path, TextFile::ConfigLimit, why)) return fail(why);
  const ContentValue list = file.Root().Get("pieces");
  if (!list.IsArray() || list.Size() == 0) return fail("the palette must hold a non-empty \"pieces\" list");
  std::vector<PieceKind> kinds;
  for (size_t i = 0; i < list.Size(); ++i) {
    const ContentValue e = list.At(i);
    const std::string where = "piece " + std::to_string(i + 1);
    auto text = [&](const char* key, std::string& out, bool empty) {
      const ContentValue v = e.Get(key);
      if (!v.IsString() || (!empty && v.AsString().empty())) return false;
      out = std::string(v.AsString());
      return true;
    };
    auto flag = [&](const char* key, bool& out) {
      const ContentValue v = e.Get(key);
      if (!v.IsBool()) return false;
      out = v.AsBool();
      return true;
    };
    PieceKind k;
    if (!text("id", k.Id, false)) return fail(where + ": \"id\" must be a name");
    const std::string named = where + " ('" + k.Id + "')";
    if (!text("label", k.Label, false) || !text("tag", k.Tag, true) || !text("sprite", k.Sprite, false))
      return fail(named + ": \"label\", \"tag\" and \"sprite\" must be strings");
    if (!e.Get("short").Exists()) k.Short = k.Label;
    else if (!text("short", k.Short, false)) return fail(named + ": \"short\" must be a string");
    const ContentValue shape = e.Get("shape"), size = e.Get("size");
    if (!shape.IsString() || (shape.AsString() != "box" && shape.AsString() != "circle" && shape.AsString() != "polygon"))
      return fail(named + ": \"shape\" must be \"box\", \"circle\" or \"polygon\"");
    k.Circle = shape.AsString() == "circle";
    auto positive = [](const ContentValue& v) { return v.IsNumber() && v.AsDouble() > 0 && v.AsDouble() <= 100; };
    if (shape.AsString() == "polygon" && !ReadOutline(e.Get("points"), k.Points))
      return fail(named + ": a polygon's \"points\" must be 3 to " + std::to_string(MaxOutline) +
                  " [x, y] pairs, each within 100");
    if (!size.IsArray() || size.Size() != 2 || !positive(size.At(0)) || !positive(size.At(1)))
      return fail(named + ": \"size\" must be [width, height], each above 0 and at most 100");
    k.Size = {static_cast<float>(size.At(0).AsDouble()), static_cast<float>(size.At(1).AsDouble())};
    if (!flag("static", k.Static) || !flag("hanging", k.Hanging))
      return fail(named + ": \"static\" and \"hanging\" must be true or false");
    const ContentValue object = e.Get("object");
    if (!object.IsObject() || !object.Get("name").IsString() || object.Get("name").AsString().empty() ||
        !object.Get("components").IsArray())
      return fail(named + ": \"object\" must hold the level object's \"name\" and \"components\"");
    k.Name = std::string(object.Get("name").AsString());
    k.Object = ContentNode::Object();
    const ContentNode written = file.Copy(object);
    for (const auto& [key, value] : written.ObjectMembers())
      if (key != "name") k.Object.Set(key, value);
    k.SpriteSize = k.Size;
    for (size_t c = 0; c < object.Get("components").Size(); ++c) {
      const ContentValue sprite = object.Get("components").At(c).Get("Sprite").Get("Size");
      if (object.Get("components").At(c).Get("type").IsString() &&
          object.Get("components").At(c).Get("type").AsString() == "SpriteRenderer" && positive(sprite.At(0)) &&
          positive(sprite.At(1)))
        k.SpriteSize = {static_cast<float>(sprite.At(0).AsDouble()), static_cast<float>(sprite.At(1).AsDouble())};
    }
    for (const PieceKind& other : kinds)
      if (other.Id == k.Id) return fail(named + ": the id is given twice");
    kinds.push_back(std::move(k));
  }
  _palette = std::move(kinds);
  return true;
}

// Returns null for an unknown id, and the callers then skip the piece or refuse the edit. The
// pointer leads into one of the two lists, so it must not be kept across LoadPalette or LoadText,
// which replace them.
const PieceKind* EditorDocument::FindKind(const std::string& id) const {
  for (const auto* list : {&_palette, &_fileKinds})
    for (const PieceKind& k : *list)
      if (k.Id == id) return &k;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Geometry

EditorDocument::Box EditorDocument::BoundsOf(const PieceKind& kind, Vec2 position, float angle) const {
  // The upright box around the turned piece. At a slanted angle it is larger than the piece
  // itself, so snapping, settling and resting go by the highest and lowest corners.
  const Vec2 h = HalfExtents(kind, angle);
  return {position - h, position + h};
}

// A piece whose kind is unknown overlaps nothing.
bool EditorDocument::Overlap(const Piece& a, const Piece& b) const {
  const PieceKind* ka = FindKind(a.Kind);
  const PieceKind* kb = FindKind(b.Kind);
  return ka && kb && ShapesOverlap(ShapeOf(*ka, a), ShapeOf(*kb, b));
}

Vec2 EditorDocument::Snap(const std::string& kindId, Vec2 position, float angle, int ignore) const {
  const PieceKind* kind = FindKind(kindId);
  if (!kind) return position;
  const Vec2 h = HalfExtents(*kind, angle);
  std::vector<Box> others;
  for (size_t i = 0; i < _state.Pieces.size(); ++i) {
    const Piece& p = _state.Pieces[i];
    const PieceKind* k = FindKind(p.Kind);
    if (k && static_cast<int>(i) != ignore) others.push_back(BoundsOf(*k, p.Position, p.Angle));
  }
  Vec2 at = position;
  // What the game drops (a brick, a pig) falls onto the first support under it: the highest
  // top below its bottom, or a little above it, within reach. What stays put in the game
  // (ground, hanging stones) snaps only to a top within reach.
  const bool falls = !kind->Static && !kind->Hanging;
  auto snapDown = [&] {
    const float bottom = at.y - h.y;
    auto better = [&](float top, float best) {
      if (falls) return top <= bottom + SnapDistance && (std::isnan(best) || top > best);
      return std::abs(bottom - top) <= SnapDistance && (std::isnan(best) || std::abs(bottom - top) < std::abs(bottom - best));
    };
    float best = better(0, NAN) ? 0.0f : NAN;
    for (const Box& b : others) {
      if (Spread(at.x - h.x, at.x + h.x, b.Min.x, b.Max.x) <= Hair) continue;
      if (better(b.Max.y, best)) best = b.Max.y;
    }
    if (!std::isnan(best)) at.y = best + h.y;
  };
  // A side against the nearest side of a neighbour level with it, SideGap apart.
  auto snapSide = [&] {
    float move = NAN;
    for (const Box& b : others) {
      if (Spread(at.y - h.y, at.y + h.y, b.Min.y, b.Max.y) <= Hair) continue;
      for (const float d : {b.Max.x + SideGap - (at.x - h.x), b.Min.x - SideGap - (at.x + h.x)})
        if (std::abs(d) <= SnapDistance && (std::isnan(move) || std::abs(d) < std::abs(move))) move = d;
    }
    if (!std::isnan(move)) at.x += move;
  };
  snapDown();
  snapSide();
  snapDown();  // what it stands on may differ after the side moved
  return at;
}

Vec2 EditorDocument::Settle(const std::string& kindId, Vec2 position, float angle, int ignore) const {
  const PieceKind* kind = FindKind(kindId);
  if (!kind) return position;
  const Vec2 h = HalfExtents(*kind, angle);
  Piece moved{kindId, position, angle, {}};
  moved.Position.y = std::max(moved.Position.y, h.y);  // never into the ground
  // Each round lifts it onto the highest piece it overlaps, so it ends above all it met.
  for (size_t round = 0; round <= _state.Pieces.size(); ++round) {
    float top = NAN;
    for (size_t i = 0; i < _state.Pieces.size(); ++i) {
      const Piece& p = _state.Pieces[i];
      const PieceKind* k = FindKind(p.Kind);
      if (!k || static_cast<int>(i) == ignore || !Overlap(moved, p)) continue;
      top = std::max(std::isnan(top) ? -INFINITY : top, BoundsOf(*k, p.Position, p.Angle).Max.y);
    }
    if (std::isnan(top)) break;
    moved.Position.y = top + h.y;
  }
  return moved.Position;
}

// The common path for positions from Place, Move and TurnTo. `free` leaves out only the snapping:
// a freely placed piece is still lifted out of the ground and out of other pieces. The order
// matters, since snapping can push a piece into another one and settling has to come after it.
Vec2 EditorDocument::Put(const PieceKind& kind, Vec2 position, float angle, bool free, int ignore) const {
  // Room for the piece's own size inside the bound (a long beam turned upright is 3.2 tall).
  const float bound = MaxCoordinate - 100;
  // LoadText refuses coordinates beyond MaxCoordinate, so an unclamped position could be saved
  // into a file that does not load again.
  position = {std::clamp(position.x, -bound, bound), std::clamp(position.y, -bound, bound)};
  Vec2 at = free ? position : Snap(kind.Id, position, angle, ignore);
  at = Settle(kind.Id, at, angle, ignore);
  // Rounding comes last and shifts the piece by at most half a millimetre on each axis. That is
  // less than Hair, so a piece set exactly on another does not start to count as overlapping it.
  return {RoundTo(at.x, PositionStep), RoundTo(at.y, PositionStep)};
}

// Searches from the end of the list, so where outlines cover each other the piece added later is
// found. Returns -1 when the point hits none.
int EditorDocument::PieceAt(Vec2 world) const {
  for (int i = static_cast<int>(_state.Pieces.size()) - 1; i >= 0; --i) {
    const Piece& p = _state.Pieces[static_cast<size_t>(i)];
    const PieceKind* k = FindKind(p.Kind);
    if (k && Contains(ShapeOf(*k, p), world)) return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------
// Edits

int EditorDocument::Place(const std::string& kindId, Vec2 position, bool free) {
  const PieceKind* kind = FindKind(kindId);
  if (!kind || !std::isfinite(position.x) || !std::isfinite(position.y)) return -1;
  State next = _state;
  next.Pieces.push_back({kindId, Put(*kind, position, 0, free, -1), 0, {}});
  Commit(std::move(next));
  return static_cast<int>(_state.Pieces.size()) - 1;
}

// Passing the piece's own index as `ignore` keeps its old place from attracting or lifting it.
// When the result equals the old position, Commit records nothing.
void EditorDocument::Move(int index, Vec2 position, bool free) {
  if (!Valid(index) || !std::isfinite(position.x) || !std::isfinite(position.y)) return;
  const Piece& piece = _state.Pieces[static_cast<size_t>(index)];
  const PieceKind* kind = FindKind(piece.Kind);
  if (!kind) return;
  State next = _state;
  next.Pieces[static_cast<size_t>(index)].Position = Put(*kind, position, piece.Angle, free, index);
  Commit(std::move(next));
}

bool EditorDocument::Turn(int index, int steps) {
  if (!Valid(index) || steps == 0) return false;
  // From a free angle the first step goes to the next whole step, so turns line up again.
  const float now = _state.Pieces[static_cast<size_t>(index)].Angle;
  const float inSteps = now / TurnStep;
  const float whole = std::round(inSteps);
  float target;
  if (std::abs(inSteps - whole) < 1e-3f) target = (whole + static_cast<float>(steps)) * TurnStep;
  else if (steps > 0) target = (std::ceil(inSteps) + static_cast<float>(steps - 1)) * TurnStep;
  else target = (std::floor(inSteps) + static_cast<float>(steps + 1)) * TurnStep;
  return TurnTo(index, target);
}

bool EditorDocument::TurnFree(int index, float degrees) {
  if (!Valid(index) || !std::isfinite(degrees)) return false;
  return TurnTo(index, _state.Pieces[static_cast<size_t>(index)].Angle + degrees);
}

bool EditorDocument::TurnTo(int index, float angle) {
  const Piece& piece = _state.Pieces[static_cast<size_t>(index)];
  const PieceKind* kind = FindKind(piece.Kind);
  if (!kind) return false;
  angle = NormalAngle(angle);
  const Box before = BoundsOf(*kind, piece.Position, piece.Angle);
  // Standing on the ground or on a top before the turn: its bottom stays on it.
  bool resting = std::abs(before.Min.y) <= Hair;
  for (size_t i = 0; i < _state.Pieces.size() && !resting; ++i) {
    const Piece& p = _state.Pieces[i];
    const PieceKind* k = FindKind(p.Kind);
    if (!k || static_cast<int>(i) == index) continue;
    const Box b = BoundsOf(*k, p.Position, p.Angle);
    resting = std::abs(before.Min.y - b.Max.y) <= Hair && Spread(before.Min.x, before.Max.x, b.Min.x, b.Max.x) > Hair;
  }
  const float half = HalfExtents(*kind, angle).y;
  Vec2 at = piece.Position;
  if (resting) at.y = before.Min.y + half;
  at.y = std::max(at.y, half);  // never into the ground
  State next = _state;
  Piece& turned = next.Pieces[static_cast<size_t>(index)];
  turned.Position = {RoundTo(at.x, PositionStep), RoundTo(at.y, PositionStep)};
  turned.Angle = angle;

  // The piece turns where it is; what stood on it (and on those, upwards) is lifted just clear
  // of it, lowest first, so a post under a plank stays under it.
  std::vector<size_t> above;
  for (size_t i = 0; i < _state.Pieces.size(); ++i) {
    const PieceKind* k = FindKind(_state.Pieces[i].Kind);
    if (k && static_cast<int>(i) != index &&
        BoundsOf(*k, _state.Pieces[i].Position, _state.Pieces[i].Angle).Min.y >= before.Max.y - Hair)
      above.push_back(i);
  }
  auto bottomOf = [&](size_t i) {
    const Piece& p = _state.Pieces[i];
    return BoundsOf(*FindKind(p.Kind), p.Position, p.Angle).Min.y;
  };
  std::stable_sort(above.begin(), above.end(), [&](size_t a, size_t b) { return bottomOf(a) < bottomOf(b); });
  std::vector<size_t> lifted{static_cast<size_t>(index)};
  for (size_t i : above) {
    Piece& p = next.Pieces[i];
    const float h = HalfExtents(*FindKind(p.Kind), p.Angle).y;
    bool raised = false;
    // Each round lifts it onto the highest lifted piece it meets, as Settle does.
    for (size_t round = 0; round <= lifted.size(); ++round) {
      float top = NAN;
      for (size_t j : lifted)
        if (Overlap(p, next.Pieces[j])) {
          const Piece& under = next.Pieces[j];
          top = std::max(std::isnan(top) ? -INFINITY : top, BoundsOf(*FindKind(under.Kind), under.Position, under.Angle).Max.y);
        }
      if (std::isnan(top)) break;
      // Rounded up to the millimetre: clear of it, never a hair inside.
      p.Position.y = std::ceil((top + h) / PositionStep - 1e-3f) * PositionStep;
      raised = true;
    }
    if (raised) lifted.push_back(i);
  }
  // A neighbour beside it (or beside what was lifted) leaves no room: the turn is refused.
  for (size_t j : lifted)
    for (size_t i = 0; i < next.Pieces.size(); ++i)
      if (i != j && Overlap(next.Pieces[j], next.Pieces[i])) return false;
  Commit(std::move(next));
  return true;
}

void EditorDocument::Remove(int index) {
  if (!Valid(index)) return;
  State next = _state;
  next.Pieces.erase(next.Pieces.begin() + index);
  for (Piece& p : next.Pieces) {
    std::erase_if(p.Joints, [&](const PieceJoint& j) { return j.Other == index; });
    for (PieceJoint& j : p.Joints)
      if (j.Other > index) --j.Other;
  }
  Commit(std::move(next));
}

bool EditorDocument::Connect(int index, PieceJoint::Kind kind, int other, Vec2 worldPoint) {
  if (!Valid(index) || other == index || (other != -1 && !Valid(other))) return false;
  auto moves = [&](int i) {
    const PieceKind* k = FindKind(_state.Pieces[static_cast<size_t>(i)].Kind);
    return k && !k->Static;
  };
  if (!moves(index) || (other >= 0 && !moves(other))) return false;
  if (!std::isfinite(worldPoint.x) || !std::isfinite(worldPoint.y)) return false;
  State next = _state;
  Piece& piece = next.Pieces[static_cast<size_t>(index)];
  PieceJoint joint;
  joint.JointKind = kind;
  joint.Other = other;
  const Vec2 there = other >= 0 ? _state.Pieces[static_cast<size_t>(other)].Position : worldPoint;
  if (other < 0) joint.WorldPoint = {RoundTo(worldPoint.x, PositionStep), RoundTo(worldPoint.y, PositionStep)};
  if (kind == PieceJoint::Kind::Hinge) {
    const Vec2 pin = other >= 0 ? (piece.Position + there) / 2 : joint.WorldPoint;
    const Vec2 local = Turned(pin - piece.Position, -piece.Angle);
    joint.Anchor = {RoundTo(local.x, PositionStep), RoundTo(local.y, PositionStep)};
  } else {
    joint.Extra.Set("Rope", true);
  }
  // To the world, a joint at the same point is the one replaced.
  std::erase_if(piece.Joints, [&](const PieceJoint& j) {
    return j.Other == other && (other >= 0 || j.WorldPoint == joint.WorldPoint || j.Anchor == joint.Anchor);
  });
  piece.Joints.push_back(std::move(joint));
  Commit(std::move(next));
  return true;
}

void EditorDocument::Disconnect(int index) {
  if (!Valid(index) || _state.Pieces[static_cast<size_t>(index)].Joints.empty()) return;
  State next = _state;
  next.Pieces[static_cast<size_t>(index)].Joints.clear();
  Commit(std::move(next));
}

void EditorDocument::SetBirds(std::vector<Bird> birds) {
  // Birds beyond the limit are cut from the end, which keeps the saved list within what LoadText
  // accepts.
  if (birds.size() > Level::MaxBirds) birds.resize(Level::MaxBirds);
  State next = _state;
  next.Birds = std::move(birds);
  // From here on the level is saved with an ordered "Birds" list, even if it was loaded with
  // counts per kind.
  next.BirdsInOrder = true;
  Commit(std::move(next));
}

void EditorDocument::SetBackground(int episode) {
  // A level in the editor has a definite background; the 0 a file may hold is resolved to 1 or 2
  // by LoadText.
  if (episode < 1 || episode > 2) return;
  State next = _state;
  next.Background = episode;
  Commit(std::move(next));
}

void EditorDocument::SetStarScores(int two, int three) {
  State next = _state;
  // Negative scores become 0 and the third star never costs less than the second: 500 and 300 are
  // stored as 500 and 500.
  next.TwoStarScore = std::max(0, two);
  next.ThreeStarScore = std::max(next.TwoStarScore, three);
  Commit(std::move(next));
}

// Clearing is an edit like the others, so Undo brings the level back.
void EditorDocument::Clear() { Commit(State{}); }

// ---------------------------------------------------------------------------------------
// Undo

void EditorDocument::Commit(State next) {
  // An edit that changes nothing adds no step, and the steps that could be redone survive it.
  if (next == _state) return;
  // Drops the undone steps: with five entries and _step at 2, three remain and the new state
  // becomes entry 3. _step must index an existing entry, and _state is kept as a copy of that
  // entry.
  _history.resize(_step + 1);
  if (_saved && *_saved > _step) _saved.reset();  // the saved step was undone and is dropped now
  _history.push_back(std::move(next));
  ++_step;
  if (_history.size() > MaxUndoSteps) {
    // Removing the oldest entry shifts the others down by one, so both indexes follow. If the
    // removed entry was the saved one, no entry matches the file any more and Changed stays true
    // until the next save.
    _history.erase(_history.begin());
    --_step;
    if (_saved) _saved = *_saved == 0 ? std::nullopt : std::optional<size_t>(*_saved - 1);
  }
  _state = _history[_step];
}

bool EditorDocument::CanUndo() const { return _step > 0; }
bool EditorDocument::CanRedo() const { return _step + 1 < _history.size(); }

void EditorDocument::Undo() {
  if (!CanUndo()) return;
  // The entry that is left stays in _history, which is what Redo returns to.
  _state = _history[--_step];
}

void EditorDocument::Redo() {
  if (!CanRedo()) return;
  _state = _history[++_step];
}

// Compares places in the history, not contents: undoing back to the saved step counts as
// unchanged, while rebuilding the same level through new edits counts as changed.
bool EditorDocument::Changed() const { return !_saved || *_saved != _step; }

// ---------------------------------------------------------------------------------------
// The level file

std::string EditorDocument::ToLevelJson(const std::string& name) const {
  ContentNode level = ContentNode::Object();
  level.Set("type", "Level");
  if (_state.BirdsInOrder) {
    ContentNode birds = ContentNode::Array();
    for (Bird b : _state.Birds) birds.Push(BirdName(b));
    if (!_state.Birds.empty()) level.Set("Birds", std::move(birds));
  } else {
    for (size_t kind = 0; kind < std::size(Counts); ++kind) {
      const auto n = std::count(_state.Birds.begin(), _state.Birds.end(), static_cast<Bird>(kind));
      if (n) level.Set(Counts[kind], static_cast<int64_t>(n));
    }
  }
  if (_state.TwoStarScore > 0 || _state.ThreeStarScore > 0) {
    level.Set("TwoStarScore", _state.TwoStarScore);
    level.Set("ThreeStarScore", _state.ThreeStarScore);
  }
  level.Set("Background", _state.Background);
  ContentNode children = ContentNode::Array();
  // Names first, so that a joint can name a piece written after it.
  std::map<std::string, int> numbers;
  std::vector<std::string> names(_state.Pieces.size());
  for (size_t i = 0; i < _state.Pieces.size(); ++i)
    if (const PieceKind* kind = FindKind(_state.Pieces[i].Kind))
      names[i] = kind->Name + std::to_string(++numbers[kind->Name]);
  for (size_t i = 0; i < _state.Pieces.size(); ++i) {
    const Piece& piece = _state.Pieces[i];
    const PieceKind* kind = FindKind(piece.Kind);
    if (!kind) continue;
    ContentNode child = ContentNode::Object();
    child.Set("name", names[i]);
    if (const ContentNode* tag = kind->Object.Find("tag")) child.Set("tag", *tag);
    child.Set("position", ContentNode::Array({piece.Position.x, piece.Position.y}));
    if (piece.Angle != 0) child.Set("rotation", piece.Angle);
    // The rest of the object as its kind has it: components, and anything a hand-made file had.
    for (const auto& [key, value] : kind->Object.ObjectMembers())
      if (key != "tag") child.Set(key, value);
    if (!piece.Joints.empty()) {
      ContentNode components = ContentNode::Array();
      if (const ContentNode* listed = child.Find("components"))
        for (const ContentNode& c : listed->ArrayItems()) components.Push(c);
      for (const PieceJoint& j : piece.Joints) {
        const bool toPiece = j.Other >= 0 && static_cast<size_t>(j.Other) < names.size() && !names[j.Other].empty();
        ContentNode joint = ContentNode::Object();
        joint.Set("type", j.JointKind == PieceJoint::Kind::Rope ? "DistanceJoint2D" : "HingeJoint2D");
        // A path from the piece: its level may be put anywhere, and is named by its file.
        if (toPiece) joint.Set("ConnectedBody", "../" + names[j.Other]);
        if (j.Anchor != Vec2{}) joint.Set("Anchor", ContentNode::Array({j.Anchor.x, j.Anchor.y}));
        if (!toPiece && (j.JointKind == PieceJoint::Kind::Rope || j.WorldPoint != Vec2{}))
          joint.Set("ConnectedAnchor", ContentNode::Array({j.WorldPoint.x, j.WorldPoint.y}));
        for (const auto& [key, value] : j.Extra.ObjectMembers()) joint.Set(key, value);
        components.Push(std::move(joint));
        // A rope is drawn, so a player sees what holds the piece.
        if (j.JointKind == PieceJoint::Kind::Rope) {
          ContentNode line = ContentNode::Object();
          line.Set("type", "JointLine");
          components.Push(std::move(line));
        }
      }
      child.Set("components", std::move(components));
    }
    children.Push(std::move(child));
  }
  ContentNode root = ContentNode::Object();
  root.Set("name", name);
  root.Set("active", false);
  root.Set("components", ContentNode::Array({std::move(level)}));
  root.Set("children", std::move(children));
  return root.ToText(1) + "\n";
}

bool EditorDocument::Load(const std::string& path, std::string& error) {
  std::string text, why;
  if (!TextFile::Read(path, TextFile::SceneLimit, text, why)) {
    error = "EDITOR: [" + path + "] " + why;
    return false;
  }
  return LoadText(text, path, error);
}

namespace {
constexpr double MaxCoordinate = EditorDocument::MaxCoordinate;

bool IsType(const ContentValue& component, std::string_view type) {
  return component.Get("type").IsString() && component.Get("type").AsString() == type;
}

// The first component of the type, or an empty value whose Exists() is false when there is none.
ContentValue ComponentOf(const ContentValue& components, std::string_view type) {
  for (size_t i = 0; i < components.Size(); ++i)
    if (IsType(components.At(i), type)) return components.At(i);
  return {};
}

bool Finite(const ContentValue& v) { return v.IsNumber() && std::abs(v.AsDouble()) <= MaxCoordinate; }

Vec2 PairOf(const ContentNode* node) {
  if (!node || !node->IsArray() || node->ArrayItems().size() != 2) return {};
  auto number = [](const ContentNode& n) { return n.IsNumber() ? static_cast<float>(n.AsDouble()) : 0.0f; };
  return {number(node->ArrayItems()[0]), number(node->ArrayItems()[1])};
}

// A joint component of a piece (the loader has checked its fields): the piece it names by
// "../NAME" into `to` (empty for the world), the rest into `out`. False for a connected body
// named any other way, which the editor could not write back.
bool ReadJoint(const ContentNode& c, PieceJoint::Kind kind, PieceJoint& out, std::string& to) {
  PieceJoint j;
  j.JointKind = kind;
  to.clear();
  // Tied to a piece, the connected anchor is a point of that piece (a stone hung from one end
  // of a beam), not a place in the world: it is kept as written.
  const ContentNode* body = c.Find("ConnectedBody");
  const bool toBody = body && !body->IsNull();
  for (const auto& [key, value] : c.ObjectMembers()) {
    if (key == "type") continue;
    if (key == "ConnectedBody") {
      if (value.IsNull()) continue;
      const std::string& path = value.AsString();
      if (!path.starts_with("../") || path.find('/', 3) != std::string::npos || path.size() == 3) return false;
      to = path.substr(3);
    } else if (key == "Anchor") {
      j.Anchor = PairOf(&value);
    } else if (key == "ConnectedAnchor" && !toBody) {
      j.WorldPoint = PairOf(&value);
    } else {
      j.Extra.Set(key, value);
    }
  }
  out = std::move(j);
  return true;
}
bool Positive(const ContentValue& v) { return v.IsNumber() && v.AsDouble() > 0 && v.AsDouble() <= 100; }

// A kind's id for a piece kept from a file: what it is and its size ("file-wood-1.645x0.3").
std::string FileKindId(const std::string& base, Vec2 size, bool circle) {
  // %g drops trailing zeros, so 0.3 stays "0.3" in the id and not "0.300000".
  auto number = [](float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(RoundTo(f, 0.001f)));
    return std::string(text);
  };
  std::string id = "file-";
  for (char c : base) id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Circles are named by radius: a ball of Size 1 x 1 gives "file-ball-r0.5".
  return id + "-" + (circle ? "r" + number(size.x / 2) : number(size.x) + "x" + number(size.y));
}
}  // namespace

bool EditorDocument::LoadText(const std::string& text, const std::string& name, std::string& error) {
  // Names and keys of the file reach the line: escaped, it stays one line.
  auto fail = [&](const std::string& what) {
    error = Log::Escaped("EDITOR: [" + name + "] " + what);
    return false;
  };
  // First as the game reads it: the same keys, components, fields and limits (the Level's
  // field table), and for a bad file the game's own line after the editor's prefix.
  std::unique_ptr<SceneObject> read;
  std::string why;
  if (!SceneLoader::ReadObjectText(text, name, read, why)) {
    const std::string loader = Log::Escaped("SCENE: [" + name + "] ");
    return fail(why.starts_with(loader) ? why.substr(loader.size()) : why);
  }
  if (!Level::IsLevelObject(*read, why)) return fail(why);

  // Then what the editor cannot keep of a file the game takes.
  ContentDocument file;
  if (!file.Parse(text, why)) return fail(why);
  const ContentValue root = file.Root();
  std::string unkept;
  root.ForEachMember([&](std::string_view key, ContentValue) {
    if (unkept.empty() && key != "name" && key != "active" && key != "components" && key != "children" &&
        key != "comment")
      unkept = key;
  });
  if (!unkept.empty())
    return fail("the level's \"" + unkept + "\" is not kept by the editor (it keeps name, active, components, children)");
  const std::string levelName = read->Name();
  const ContentValue components = root.Get("components");
  for (size_t i = 0; i < components.Size(); ++i)
    if (!IsType(components.At(i), "Level"))
      return fail("the level object's component " + std::to_string(i + 1) + " is not a Level; the editor keeps only that");
  const ContentValue entry = ComponentOf(components, "Level");
  const ContentValue enabled = entry.Get("enabled");
  if (enabled.Exists() && !enabled.AsBool()) return fail("a Level switched off is not kept by the editor");

  // The level as the game has it after reading: the birds of the list when it has any, in
  // order, else the counts (which the game shuffles), kept to what the game plays.
  const Level& level = *read->GetComponent<Level>();
  State state;
  const uint32_t counts[] = {level.MtnDews, level.Sanics, level.Nukes, level.Doritos};
  static_assert(std::size(counts) == std::size(Counts));
  bool counted = false;
  for (size_t kind = 0; kind < std::size(Counts); ++kind) {
    state.Birds.insert(state.Birds.end(), counts[kind], static_cast<Bird>(kind));
    counted = counted || entry.Get(Counts[kind]).Exists();
  }
  if (!level.Birds.empty()) {
    state.Birds.clear();
    for (BirdKind b : level.Birds) state.Birds.push_back(static_cast<Bird>(b));
  }
  state.BirdsInOrder = !level.Birds.empty() || !counted;
  if (state.Birds.size() > Level::MaxBirds) state.Birds.resize(Level::MaxBirds);
  state.TwoStarScore = level.TwoStarScore;
  state.ThreeStarScore = level.ThreeStarScore;
  state.Background = level.Background;
  if (state.Background == 0) {
    // By its episode, as the game shows it: the game's levels 26 to 50 are the second's.
    int number = 0;
    for (char c : levelName)
      number = std::isdigit(static_cast<unsigned char>(c)) && number < 1000 ? number * 10 + (c - '0') : 1000;
    state.Background = number > 25 && number <= 50 ? 2 : 1;
  }

  // The loader has checked every piece's keys and fields; what is left is what the editor
  // needs of a piece to place it again.
  const ContentValue children = root.Get("children");
  std::vector<PieceKind> fileKinds;
  struct Tie {
    size_t piece, joint;
    std::string name;
    std::string where;
  };
  std::vector<Tie> tiedTo;
  std::vector<std::string> pieceNames;
  for (size_t i = 0; i < children.Size(); ++i) {
    const ContentValue child = children.At(i);
    if (child.Get("include").Exists())
      return fail("piece " + std::to_string(i + 1) + " includes another file; the editor keeps pieces only");
    const ContentValue childName = child.Get("name");
    const std::string where = "piece " + std::to_string(i + 1) + " ('" + std::string(childName.AsString()) + "')";
    // No position is the origin, as in the game. The loader has held it to [x, y] or
    // [x, y, z] within MaxCoordinate, as every position of the game's.
    const ContentValue position = child.Get("position");
    float angle = 0;
    const ContentValue rotation = child.Get("rotation");
    if (rotation.Exists()) {
      const bool flat = rotation.IsArray() && rotation.Size() == 3 && rotation.At(0).IsNumber() &&
                        rotation.At(0).AsDouble() == 0 && rotation.At(1).IsNumber() && rotation.At(1).AsDouble() == 0 &&
                        Finite(rotation.At(2));
      if (!Finite(rotation) && !flat) return fail(where + ": \"rotation\" must be degrees about z");
      angle = NormalAngle(static_cast<float>(flat ? rotation.At(2).AsDouble() : rotation.AsDouble()));
    }
    const ContentValue parts = child.Get("components");
    PieceKind kind;
    const ContentValue box = ComponentOf(parts, "BoxCollider2D"), circle = ComponentOf(parts, "CircleCollider2D"),
                       polygon = ComponentOf(parts, "PolygonCollider2D");
    if (polygon.Exists()) {
      if (!ReadOutline(polygon.Get("Points"), kind.Points))
        return fail(where + ": the PolygonCollider2D's \"Points\" must be 3 to " + std::to_string(MaxOutline) +
                    " [x, y] pairs, each within 100");
      Vec2 lo = kind.Points.front(), hi = lo;
      for (Vec2 p : kind.Points) lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      kind.Size = hi - lo;
    } else if (box.Exists()) {
      const ContentValue size = box.Get("Size");
      if (!size.IsArray() || size.Size() != 2 || !Positive(size.At(0)) || !Positive(size.At(1)))
        return fail(where + ": the BoxCollider2D's \"Size\" must be [width, height], each above 0 and at most 100");
      kind.Size = {static_cast<float>(size.At(0).AsDouble()), static_cast<float>(size.At(1).AsDouble())};
    } else if (circle.Exists()) {
      if (!Positive(circle.Get("Radius"))) return fail(where + ": the CircleCollider2D's \"Radius\" must be above 0");
      kind.Circle = true;
      kind.Size = Vec2{1, 1} * static_cast<float>(2 * circle.Get("Radius").AsDouble());
    } else {
      return fail(where + " has no BoxCollider2D, CircleCollider2D or PolygonCollider2D, so the editor cannot place it");
    }
    const ContentValue sprite = ComponentOf(parts, "SpriteRenderer").Get("Sprite");
    if (!sprite.Get("File").IsString()) return fail(where + " has no SpriteRenderer with a Sprite \"File\"");
    // What the piece is, less where it stands and what it is tied to: a palette kind when it
    // is exactly one.
    ContentNode object = ContentNode::Object();
    const ContentNode asWritten = file.Copy(child);
    std::vector<PieceJoint> joints;
    std::vector<std::string> jointsTo;
    for (const auto& [key, value] : asWritten.ObjectMembers()) {
      if (key == "name" || key == "position" || key == "rotation") continue;
      if (key != "components") {
        object.Set(key, value);
        continue;
      }
      ContentNode kept = ContentNode::Array();
      for (const ContentNode& c : value.ArrayItems()) {
        const ContentNode* type = c.Find("type");
        const bool rope = type && *type == ContentNode("DistanceJoint2D"), hinge = type && *type == ContentNode("HingeJoint2D");
        // The line of a rope goes with the rope: the editor writes one for each.
        if (type && *type == ContentNode("JointLine") && c.ObjectMembers().size() == 1) continue;
        if (!rope && !hinge) {
          kept.Push(c);
          continue;
        }
        joints.emplace_back();
        jointsTo.emplace_back();
        if (!ReadJoint(c, rope ? PieceJoint::Kind::Rope : PieceJoint::Kind::Hinge, joints.back(), jointsTo.back()))
          return fail(where + ": its joint's \"ConnectedBody\" must name another piece as \"../NAME\", or be left out");
      }
      object.Set(key, std::move(kept));
    }
    std::string base(childName.AsString());
    while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back()))) base.pop_back();
    if (base.empty()) base = "Piece";
    std::string id;
    for (const auto* list : {&_palette, &fileKinds})
      for (const PieceKind& k : *list)
        if (id.empty() && k.Object == object && (!k.FromFile || k.Name == base)) id = k.Id;
    if (id.empty()) {
      kind.FromFile = true;
      kind.Name = base;
      kind.Tag = child.Get("tag").IsString() ? std::string(child.Get("tag").AsString()) : "";
      kind.Sprite = std::string(sprite.Get("File").AsString());
      const ContentValue shown = sprite.Get("Size");
      kind.SpriteSize = shown.IsArray() && shown.Size() == 2 && Positive(shown.At(0)) && Positive(shown.At(1))
                            ? Vec2{static_cast<float>(shown.At(0).AsDouble()), static_cast<float>(shown.At(1).AsDouble())}
                            : kind.Size;
      kind.Static = !ComponentOf(parts, "Rigidbody2D").Exists();
      const ContentValue gravity = ComponentOf(parts, "Health").Get("Gravity");
      kind.Hanging = gravity.IsBool() && !gravity.AsBool();
      kind.Object = std::move(object);
      const std::string plain = FileKindId(base, kind.Size, kind.Circle);
      kind.Label = base + " " + plain.substr(plain.rfind('-') + 1);
      auto taken = [&](const std::string& candidate) {
        for (const auto* list : {&_palette, &fileKinds})
          for (const PieceKind& k : *list)
            if (k.Id == candidate) return true;
        return false;
      };
      kind.Id = plain;
      for (int n = 2; taken(kind.Id); ++n) kind.Id = plain + "-" + std::to_string(n);
      id = kind.Id;
      fileKinds.push_back(std::move(kind));
    }
    const Vec2 at = position.Exists() ? Vec2{static_cast<float>(position.At(0).AsDouble()),
                                             static_cast<float>(position.At(1).AsDouble())}
                                      : Vec2{};
    for (size_t j = 0; j < joints.size(); ++j) tiedTo.push_back({state.Pieces.size(), j, jointsTo[j], where});
    state.Pieces.push_back({id, at, angle, std::move(joints)});
    pieceNames.push_back(std::string(childName.AsString()));
  }
  // The pieces the joints name, now that every piece is read (the loader found them all).
  for (const Tie& t : tiedTo) {
    if (t.name.empty()) continue;
    const auto it = std::find(pieceNames.begin(), pieceNames.end(), t.name);
    if (it == pieceNames.end() || static_cast<size_t>(it - pieceNames.begin()) == t.piece)
      return fail(t.where + ": its joint ties it to '" + t.name + "', which is no other piece of the level");
    state.Pieces[t.piece].Joints[t.joint].Other = static_cast<int>(it - pieceNames.begin());
  }

  _fileKinds = std::move(fileKinds);
  _state = std::move(state);
  _history.assign(1, _state);
  _step = 0;
  _saved = 0;
  _levelName = levelName;
  return true;
}

const char* EditorDocument::DifficultyWords(float difficulty) {
  if (difficulty < EasyBelow) return "EASY";
  if (difficulty < MediumBelow) return "MEDIUM";
  if (difficulty < HardBelow) return "HARD";
  return "VERY HARD";
}

bool EditorDocument::Save(const std::string& path, const std::string& name, std::string& error) {
  std::string why;
  if (!TextFile::Write(path, ToLevelJson(name), why)) {
    error = "EDITOR: [" + path + "] the level " + why;
    return false;
  }
  // Set only after the write has succeeded, so a failed save still shows as changed. The history
  // is kept, and edits from before the save can still be undone.
  _saved = _step;
  _levelName = name;
  return true;
}

bool EditorDocument::SaveNew(const std::function<std::string(int)>& pathOf, std::string& path, std::string& error) {
  auto nameOf = [](const std::string& file) { return std::filesystem::path(file).stem().string(); };
  std::string why;
  path = TextFile::WriteNew(pathOf, [&](const std::string& file) { return ToLevelJson(nameOf(file)); }, why);
  if (path.empty()) {
    error = "EDITOR: [" + std::filesystem::path(pathOf(1)).parent_path().string() + "] the level " + why;
    return false;
  }
  _saved = _step;
  _levelName = nameOf(path);
  return true;
}
