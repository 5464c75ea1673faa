// The tutorial video: a short sequence of frames that shows a finger pulling a bird back
// and letting go, and the bird knocking out a pig. 24 frames at 8 per second: 3 seconds.
#include <cmath>
#include <cstdio>

#include "tools/artgen/Cartoon.h"
#include "tools/artgen/Sprites.h"

namespace {
constexpr int Frames = 24, W = 320, H = 180;
constexpr int PressFrame = 7, ReleaseFrame = 14;
const V2 SlingBase{70, 162};
const V2 Rest{69, 92};
const V2 Pulled = Rest + V2{-30, 16};

// A pointing hand whose fingertip is at `tip`, reaching in from the lower left so that it
// does not hide the bird it holds.
void Hand(Canvas& c, V2 tip, bool pressing) {
  const V2 palm = tip + V2{-12, 14};
  const Shape hand =
      Union({Circle(palm, 10), Capsule(palm, tip, 4), Capsule(palm + V2{-4, -6}, palm + V2{2, -14}, 3.5f)});
  if (pressing) c.Fill(Circle(tip, 7), Solid(Hex(0xffffff)), 0.5f);
  c.Draw(hand, Solid(Hex(0xffe2c4)), Ink(), 2.5f);
}

V2 BirdAt(int f) {
  if (f < PressFrame) return Rest;
  if (f < ReleaseFrame) return Rest + (Pulled - Rest) * ((f - PressFrame + 1) / float(ReleaseFrame - PressFrame));
  // Thrown: a parabola from the pulled point, eight frames to the tower.
  const float t = static_cast<float>(f - ReleaseFrame);
  return Pulled + V2{25.75f * t, -17.5f * t + 2.5f * t * t};
}

Canvas Frame(int f) {
  Canvas c(W, H);
  c.Fill(RoundBox(c.Centre(), c.Centre(), 0), Linear({0, 0}, Hex(0x46b4f6), {0, H}, Hex(0xe2f6ff)));
  Cloud(c, {230, 40}, 0.45f);
  c.Fill(RoundBox({W / 2.0f, 172}, {W / 2.0f + 4, 14}, 0), Linear({0, 158}, Hex(0x7ee04a), {0, 186}, Hex(0x3e9a22)));
  c.Fill(Capsule({-4, 158}, {W + 4.0f, 158}, 1.5f), Solid(Hex(0x2c5a14)));

  // The tower: two posts and a beam over a pig, gone from the frame the bird arrives.
  DrawWoodBrick(c, {232, 138}, {5, 20}, 0);
  DrawWoodBrick(c, {264, 138}, {5, 20}, 0);
  DrawWoodBrick(c, {248, 114}, {22, 5}, 0);
  const int hit = ReleaseFrame + 8;
  if (f < hit) DrawPig(c, {248, 148}, 0.18f, true, false);

  const V2 bird = BirdAt(f);
  const V2 backTip = SlingBase + V2{30, -210} * 0.35f, frontTip = SlingBase + V2{-34, -208} * 0.35f;
  DrawSlingshotFrame(c, SlingBase, 0.35f, false);
  const bool inPouch = f < ReleaseFrame;
  const V2 pouch = inPouch ? bird : Rest;
  c.Fill(Capsule(backTip, pouch, 2), Solid(Hex(0x4a2414)));
  if (f >= PressFrame && f < ReleaseFrame) {
    // The aiming preview: dots along the path the bird will take.
    for (int i = 1; i < 8; ++i) {
      const float t = static_cast<float>(i);
      const V2 p = Pulled + V2{25.75f * t, -17.5f * t + 2.5f * t * t};
      const V2 q = Rest + (p - Rest) * ((f - PressFrame + 1) / float(ReleaseFrame - PressFrame));
      c.Fill(Circle(q, 2), Solid(Hex(0xffffff)), 0.9f);
    }
  }
  if (f < hit) DrawBirdMtnDew(c, bird, 0.3f);
  c.Fill(Capsule(frontTip, pouch, 2), Solid(Hex(0x5a2e1a)));
  DrawSlingshotFrame(c, SlingBase, 0.35f, true);
  if (f >= hit) {
    c.Draw(Star({248, 146}, 8, 26, 12, 12.0f * (f - hit)), Solid(Hex(0xffe04a)), Ink(), 2.5f);
    c.Fill(Lettering("POW", {248, 146}, 1.8f, -8), Solid(Hex(0xff3a3a)));
  }

  if (f < ReleaseFrame) {
    const V2 start{170, 60};
    const V2 tip = f < PressFrame ? start + (Rest - start) * (f / float(PressFrame)) : bird;
    Hand(c, tip + V2{-8, 3}, f >= PressFrame);
  }
  Caption(c, f < ReleaseFrame ? "PULL BACK" : (f < hit ? "LET GO!" : "BOOM!"), {W / 2.0f, 20}, 2.6f,
          Solid(Hex(0xfff27a)));
  return c;
}
}  // namespace

void AddTutorial(SpriteList& out) {
  for (int f = 0; f < Frames; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "tutorial/frame_%03d.png", f);
    out.push_back({name, f == 0 ? "640 x 360 canvas pixels; 24 frames at 8 per second, 3.0 s in all" : "as frame_000",
                   [f] { return Frame(f); }});
  }
}
