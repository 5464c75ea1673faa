#pragma once
// What the button walk checks on every screen it reaches, as a player would see it: a picture
// that is mostly one colour (a screen gone black or blank), a text running out of its parent's
// rectangle, a clickable button with another button (or anything else that catches the
// pointer) over it, and anything drawn past the screen's edges. The checks work on plain data (the picture's pixels, the elements' rectangles), so
// they are tested on small made-up screens; ReadLayout takes that data from a running scene.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/UIElement.h"

class Host;
class Text;

namespace ScreenCheck {
// A screen is "one colour" when more than this share of its pixels lie within ColourDistance
// (the largest difference in any one channel, of 255) of its most common colour. The black
// tutorial is 99 % one colour; the most uniform real screen, an advert over a dimmed map at
// 21:9, is 63 %.
constexpr double OneColourShare = 0.90;
constexpr int ColourDistance = 12;
// Rectangles are floats laid out from anchors, and texts are whole pixels; an edge this many
// screen pixels over is rounding, not a fault.
constexpr float SlackPixels = 1.5f;

// One element on screen, in drawing order: a later one is drawn over, and hit before, an
// earlier one.
struct Element {
  std::string path;
  UIRect rect;        // screen pixels; for a text, what its letters cover
  int parent = -1;    // index of the element whose rectangle it is laid out in; -1: the screen
  bool drawn = true;     // false: a bare container, only the parent of what it holds
  bool text = false;
  bool button = false;   // a shown button that takes clicks (or refuses them, as a locked level)
  bool catches = false;  // catches the pointer (a button, an image): what is under it gets no press
};

struct Layout {
  float width = 0, height = 0;  // the screen, pixels
  std::vector<Element> elements;
};

struct Finding {
  std::string element;  // its object path; empty for the whole picture
  std::string what;
};

// The picture, RGBA bytes row after row.
std::vector<Finding> CheckPicture(const std::vector<uint8_t>& rgba, int width, int height);
std::vector<Finding> CheckLayout(const Layout& layout);

// Where an element is on screen and what a text's letters cover when drawn (measured by the
// renderer in use, through UILayout): the one place that knows how the interface places and
// draws, so that it is the one to change with it.
UIRect ScreenRectOf(const UIElement& element);
UIRect DrawnTextRect(const Text& text);

// The shown elements of every active canvas of the host, in drawing order.
Layout ReadLayout(Host& host);
}  // namespace ScreenCheck
