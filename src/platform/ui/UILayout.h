#pragma once
// What the interface puts on screen, worked out once for the renderer that draws it and for
// the checks that read it (a text wider than its rectangle, two buttons on one another, an
// element off the screen). The sizes of texts and pictures come from whoever draws them:
// the renderer installs a UIMeasure; without one texts measure nothing and pictures keep
// their rectangles.
#include <string>
#include <vector>

#include "platform/ui/Widgets.h"

class UIMeasure {
 public:
  virtual ~UIMeasure() = default;
  // Pixels of one text drawn at that pixel size, wrapped at `wrapWidth` (0: one line).
  virtual Vec2 TextSize(const std::string& text, int pixelSize, int wrapWidth) = 0;
  // Pixels of a picture file (or a texture made at run time under that key); 0,0 if unknown.
  virtual Vec2 PictureSize(const std::string& file) = 0;

  // The measure in use, or null; the renderer sets itself while it lives.
  static UIMeasure* Current();
  static void Install(UIMeasure* measure);
};

// A text as it is drawn: what is shown (cut short, maybe), at what pixel size, how large.
struct FittedText {
  std::string Shown;
  int PixelSize = 0;
  int WrapWidth = 0;  // 0: one line
  Vec2 Size;          // screen pixels; 0,0 when nothing can measure it
};
FittedText FitText(const Text& text);

// Where an image's picture lands on screen: its rectangle, or inside it (Fit), or around it
// (Fill, cut to the rectangle when drawn).
UIRect PictureRect(const Image& image);

// One element on screen, as a layout check reads it.
struct PlacedElement {
  const UIElement* Element = nullptr;
  std::string Path;
  UIRect Screen;  // screen pixels
  UIRect Parent;  // the parent element's rectangle, or the canvas's
  // A text's drawn size in screen pixels, centred on its rectangle as the alignment puts it;
  // zero for other elements.
  UIRect TextBox;
  std::string Shown;  // what a text shows (cut short, maybe)
  // Where an image's picture is drawn (PictureRect); its rectangle for other elements.
  UIRect Picture;
  bool IsText = false;
  bool IsButton = false;
};
// Every enabled element of every active canvas, in the order they are drawn (lowest canvas
// first, parents before children).
std::vector<PlacedElement> PlacedElements();
// The same as JSON Lines, one element a line, rectangles as [x,y,width,height] rounded to
// a tenth of a pixel: {"path":P,"kind":CLASS,"rect":R,"parent":R[,"picture":R][,"text":R,"value":S]},
// "picture" for an image whose picture is not its rectangle.
std::string PlacedElementsJson();
