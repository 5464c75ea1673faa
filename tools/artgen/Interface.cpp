// The interface: buttons, panels, icons, episode cards and the logo. Buttons are glossy
// pills with the same ink as the world, so menus and play look like one game.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/artgen/Cartoon.h"
#include "tools/artgen/Sprites.h"

namespace {
void Button(Canvas& c, const Shape& s, Rgba top, Rgba bottom, float outline) {
  const Bounds b = s.Box;
  c.Fill(Translate(Grow(s, outline), {0, outline}), Solid(Hex(0x000000, 0.3f)));
  c.Draw(s, Linear({0, b.MinY}, top, {0, b.MaxY}, bottom), Ink(), outline);
  const float h = b.MaxY - b.MinY;
  c.Fill(Intersect(Grow(s, -outline * 0.6f), Translate(Grow(s, -outline * 0.6f), {0, -h * 0.5f})), Solid(Hex(0xffffff)),
         0.3f);
}

Canvas Wide() {
  Canvas c(256, 96);
  Button(c, RoundBox({128, 44}, {118, 36}, 30), Hex(0x8aee4a), Hex(0x2f9a1a), 5);
  return c;
}

// A round button with an icon drawn by `icon` in white on it.
Canvas RoundButton(Rgba top, Rgba bottom, void (*icon)(Canvas&, V2)) {
  Canvas c(96, 96);
  Button(c, Circle({48, 45}, 38), top, bottom, 5);
  if (icon) icon(c, {48, 45});
  return c;
}

void Icon(Canvas& c, const Shape& s) { c.Draw(s, Solid(Hex(0xffffff)), Ink(), 3); }

void PauseIcon(Canvas& c, V2 m) {
  Icon(c, Union(RoundBox(m + V2{-9, 0}, {5, 16}, 2), RoundBox(m + V2{9, 0}, {5, 16}, 2)));
}
void PlayIcon(Canvas& c, V2 m) { Icon(c, Grow(Polygon({m + V2{-10, -16}, m + V2{16, 0}, m + V2{-10, 16}}), 2)); }
void NextIcon(Canvas& c, V2 m) {
  Icon(c, Union(Grow(Polygon({m + V2{-16, -14}, m + V2{4, 0}, m + V2{-16, 14}}), 2),
                Grow(Polygon({m + V2{0, -14}, m + V2{20, 0}, m + V2{0, 14}}), 2)));
}
void RetryIcon(Canvas& c, V2 m) {
  Icon(c, Union(Arc(m, 15, 7, 60, 330), Polygon({m + V2{4, -26}, m + V2{20, -14}, m + V2{2, -4}})));
}
void HomeIcon(Canvas& c, V2 m) {
  Icon(c, Union(Polygon({m + V2{0, -20}, m + V2{20, -2}, m + V2{-20, -2}}), RoundBox(m + V2{0, 8}, {13, 11}, 2)));
  c.Fill(RoundBox(m + V2{0, 12}, {4, 7}, 1), Solid(Ink()));
}
void BackIcon(Canvas& c, V2 m) {
  Icon(c, Union(Grow(Polygon({m + V2{-18, 0}, m + V2{0, -16}, m + V2{0, 16}}), 2), RoundBox(m + V2{6, 0}, {12, 5}, 2)));
}

// A speaker; muted, it is crossed out.
void SoundOnIcon(Canvas& c, V2 m) {
  Icon(c, Union({Polygon({m + V2{-18, -7}, m + V2{-8, -7}, m + V2{4, -18}, m + V2{4, 18}, m + V2{-8, 7}, m + V2{-18, 7}}),
                 Arc(m + V2{4, 0}, 10, 4, -50, 50), Arc(m + V2{4, 0}, 18, 4, -50, 50)}));
}
void SoundOffIcon(Canvas& c, V2 m) {
  Icon(c, Polygon({m + V2{-18, -7}, m + V2{-8, -7}, m + V2{4, -18}, m + V2{4, 18}, m + V2{-8, 7}, m + V2{-18, 7}}));
  Icon(c, Union(Capsule(m + V2{9, -8}, m + V2{21, 8}, 3), Capsule(m + V2{9, 8}, m + V2{21, -8}, 3)));
}
void CloseIcon(Canvas& c, V2 m) {
  Icon(c, Union(Capsule(m + V2{-13, -13}, m + V2{13, 13}, 5), Capsule(m + V2{-13, 13}, m + V2{13, -13}, 5)));
}

// The house advert's picture: our other game, a castle on a hill under a bright sky.
Canvas AdvertCastles() {
  Canvas c(720, 400);
  const Shape frame = RoundBox({360, 200}, {352, 192}, 28);
  c.Draw(frame, Linear({0, 8}, Hex(0x3aa8ff), {0, 300}, Hex(0xc8f0ff)), Ink(), 8);
  const Shape inside = Grow(frame, -4);
  Burst(c, {560, 110}, 90, 14, Hex(0xfff6a0, 0.5f), Hex(0xffffff, 0.0f), 6);
  c.Fill(Circle({560, 110}, 44), Radial({560, 110}, 44, Hex(0xfffbd0), Hex(0xffd23a)));
  Cloud(c, {150, 90}, 1.1f);
  Cloud(c, {430, 60}, 0.8f);
  c.Fill(Intersect(Ellipse({220, 420}, 340, 130), inside), Linear({0, 290}, Hex(0x7ad84a), {0, 400}, Hex(0x3a9a2a)));
  c.Fill(Intersect(Ellipse({580, 430}, 300, 110), inside), Linear({0, 320}, Hex(0x5fc83a), {0, 400}, Hex(0x2f8a1a)));
  // The castle: two towers with battlements, a keep between them, a gate and a flag.
  const Rgba stone = Hex(0xd8d0c0), dark = Hex(0x9a8e7a);
  auto wall = [&](V2 centre, V2 half) {
    std::vector<Shape> parts{RoundBox(centre, half, 3)};
    const int teeth = std::max(2, static_cast<int>(half.X / 9));
    for (int i = 0; i < teeth; ++i) {
      const float x = centre.X - half.X + (2 * half.X) * (i + 0.5f) / teeth;
      if (i % 2 == 0) parts.push_back(RoundBox({x, centre.Y - half.Y - 8}, {half.X / teeth, 9}, 2));
    }
    c.Draw(Union(parts), Linear({0, centre.Y - half.Y}, stone, {0, centre.Y + half.Y}, dark), Ink(), 4);
  };
  wall({250, 212}, {34, 88});
  wall({470, 212}, {34, 88});
  wall({360, 236}, {82, 64});
  c.Draw(Union(RoundBox({360, 272}, {24, 28}, 2), Circle({360, 246}, 24)), Solid(Hex(0x5a3a1a)), Ink(), 4);
  c.Draw(RoundBox({250, 170}, {8, 14}, 6), Solid(Hex(0x2a2a4a)), Ink(), 3);
  c.Draw(RoundBox({470, 170}, {8, 14}, 6), Solid(Hex(0x2a2a4a)), Ink(), 3);
  c.Fill(Capsule({250, 108}, {250, 60}, 2.5f), Solid(Ink()));
  c.Draw(Polygon({{252, 60}, {292, 72}, {252, 84}}), Solid(Hex(0xff3a3a)), Ink(), 3);
  Caption(c, "POCKET CASTLES", {360, 350}, 7, Linear({0, 330}, Hex(0xffffff), {0, 370}, Hex(0xffe04a)), -2, 6);
  return c;
}

Canvas Panel() {
  Canvas c(512, 384);
  const Shape s = RoundBox({256, 188}, {240, 172}, 34);
  c.Fill(Translate(Grow(s, 7), {0, 8}), Solid(Hex(0x000000, 0.3f)));
  c.Draw(s, Linear({0, 16}, Hex(0xfff6dc), {0, 360}, Hex(0xf2d9a4)), Ink(), 7);
  c.Fill(Subtract(Grow(s, -10), Grow(s, -16)), Solid(Hex(0xd9a860)));
  // A header band for the panel's title.
  c.Fill(Intersect(Grow(s, -16), RoundBox({256, 44}, {240, 28}, 0)), Solid(Hex(0xffc23a)));
  return c;
}

Canvas Lock() {
  Canvas c(96, 96);
  c.Draw(Arc({48, 40}, 18, 8, 0, 180), Solid(Hex(0xc8ccd8)), Ink(), 4);
  c.Draw(RoundBox({48, 60}, {28, 22}, 6), Linear({0, 38}, Hex(0xffd84a), {0, 82}, Hex(0xd08a10)), Ink(), 5);
  c.Fill(Union(Circle({48, 56}, 6), RoundBox({48, 66}, {2.5f, 8}, 1)), Solid(Ink()));
  return c;
}

Canvas StarIcon(bool filled) {
  Canvas c(96, 96);
  const Shape s = Grow(Star({48, 50}, 5, 40, 18), 2);
  if (filled) {
    c.Draw(s, Linear({0, 10}, Hex(0xfff27a), {0, 90}, Hex(0xffa31a)), Ink(), 5);
    Gloss(c, {38, 36}, 9, 5);
  } else {
    c.Draw(s, Solid(Hex(0x6a6a80)), Ink(), 5);
  }
  return c;
}

Canvas Card(int episode) {
  Canvas c(256, 320);
  const Shape s = RoundBox({128, 156}, {116, 146}, 24);
  c.Fill(Translate(Grow(s, 6), {0, 7}), Solid(Hex(0x000000, 0.3f)));
  const bool first = episode == 1;
  c.Draw(s,
         first ? Linear({0, 10}, Hex(0x5ec8ff), {0, 300}, Hex(0xd8f4ff))
               : Bands({0, 10}, {0, 300}, {Hex(0x2a0b4a), Hex(0x8a2a9a), Hex(0xff6f91)}),
         Ink(), 6);
  // A small scene of the episode: its ground, a tower and a pig.
  const Shape inner = Grow(s, -3);
  c.Fill(Intersect(RoundBox({128, 270}, {130, 40}, 0), inner), Solid(first ? Hex(0x5fb83a) : Hex(0x4a1a6a)));
  if (!first) c.Fill(Circle({128, 150}, 60), Linear({0, 90}, Hex(0xfff27a), {0, 210}, Hex(0xff3f9a)), 0.9f);
  DrawWoodBrick(c, {150, 200}, {10, 30}, 0);
  DrawWoodBrick(c, {200, 200}, {10, 30}, 0);
  DrawWoodBrick(c, {175, 162}, {38, 9}, 0);
  DrawPig(c, {175, 212}, 0.32f, true, false);
  DrawBirdMtnDew(c, {70, 130}, 0.6f);
  Caption(c, std::to_string(episode), {128, 50}, 9, Solid(Hex(0xffffff)));
  return c;
}

Canvas Logo() {
  Canvas c(768, 256);
  const V2 m{444, 112};
  Burst(c, m, 124, 18, Hex(0xfff27a, 0.9f), Hex(0xffa31a, 0.8f), 4);
  c.Fill(Grow(Lettering("SLINGSHOT", m, 11, -4), 20),
         Bands({0, 40}, {0, 190}, {Hex(0xff3a3a), Hex(0xffa31a), Hex(0x3ab4ff)}));
  Caption(c, "SLINGSHOT", m, 11, Linear({0, 75}, Hex(0xffffff), {0, 150}, Hex(0xffe04a)), -4, 8);
  Caption(c, "MEME BIRDS VS PIGS", m + V2{10, 86}, 4.5f, Solid(Hex(0x7affd8)), -4);
  DrawBirdMtnDew(c, {84, 132}, 1.15f);
  return c;
}
}  // namespace

void AddInterface(SpriteList& out) {
  out.push_back({"ui_button.png", "256 x 96 canvas pixels (wide text button)", Wide});
  out.push_back({"ui_button_small.png", "96 x 96 canvas pixels (level number button)",
                 [] { return RoundButton(Hex(0x5ab4ff), Hex(0x1a5ac8), nullptr); }});
  out.push_back(
      {"ui_pause.png", "96 x 96 canvas pixels", [] { return RoundButton(Hex(0xffc23a), Hex(0xe0741a), PauseIcon); }});
  out.push_back(
      {"ui_play.png", "96 x 96 canvas pixels", [] { return RoundButton(Hex(0x8aee4a), Hex(0x2f9a1a), PlayIcon); }});
  out.push_back(
      {"ui_next.png", "96 x 96 canvas pixels", [] { return RoundButton(Hex(0x8aee4a), Hex(0x2f9a1a), NextIcon); }});
  out.push_back(
      {"ui_retry.png", "96 x 96 canvas pixels", [] { return RoundButton(Hex(0xffc23a), Hex(0xe0741a), RetryIcon); }});
  out.push_back(
      {"ui_home.png", "96 x 96 canvas pixels", [] { return RoundButton(Hex(0x5ab4ff), Hex(0x1a5ac8), HomeIcon); }});
  out.push_back(
      {"ui_back.png", "96 x 96 canvas pixels", [] { return RoundButton(Hex(0xff6a6a), Hex(0xc81a2a), BackIcon); }});
  out.push_back({"ui_sound_on.png", "96 x 96 canvas pixels (the mute switch: sound on)",
                 [] { return RoundButton(Hex(0x5ab4ff), Hex(0x1a5ac8), SoundOnIcon); }});
  out.push_back({"ui_sound_off.png", "96 x 96 canvas pixels (the mute switch: muted)",
                 [] { return RoundButton(Hex(0x9a9aae), Hex(0x4a4a60), SoundOffIcon); }});
  out.push_back(
      {"ui_close.png", "96 x 96 canvas pixels (closes the advert)", [] { return RoundButton(Hex(0xff6a6a), Hex(0xc81a2a), CloseIcon); }});
  out.push_back({"ad_castles.png", "720 x 400 canvas pixels (the house advert's picture)", AdvertCastles});
  out.push_back({"ui_panel.png", "512 x 384 canvas pixels (pause, confirmation and result panels)", Panel});
  out.push_back({"ui_lock.png", "96 x 96 canvas pixels, over a locked level button", Lock});
  out.push_back({"ui_star.png", "96 x 96 canvas pixels (a won level)", [] { return StarIcon(true); }});
  out.push_back({"ui_star_empty.png", "96 x 96 canvas pixels (a level not won yet)", [] { return StarIcon(false); }});
  out.push_back({"ui_card_ep1.png", "256 x 320 canvas pixels (episode 1 on the start screen)", [] { return Card(1); }});
  out.push_back({"ui_card_ep2.png", "256 x 320 canvas pixels (episode 2 on the start screen)", [] { return Card(2); }});
  out.push_back({"logo.png", "768 x 256 canvas pixels (start screen title)", Logo});
}
