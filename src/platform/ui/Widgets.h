#pragma once
// The elements a canvas is made of: views (screens and panels that show and hide), buttons,
// texts, images and raw images.
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/ui/UIElement.h"

// A screen or panel. Showing and hiding one is traced, so a run's screens can be followed.
class View : public UIElement {
 public:
  static constexpr const char* ClassName = "View";
  using Base = UIElement;
  // A view that is not passes no click to the buttons in it (a panel on its way out); they
  // look as they are, and the view still catches the pointer.
  bool Interactable = true;
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(ClassBuilder<View>& c) { c.Field("Interactable", &View::Interactable); }
};

// What a click does: calls `Method` (with `Argument`, when it is not null) on the first
// component of `Target` that has a method of that name.
struct ClickAction {
  Ref<SceneObject> Target;
  std::string Method;
  MethodArg Argument;
  bool Reported = false;  // found broken when the scene loaded and said so then; a click skips it
  static void Describe(RecordBuilder<ClickAction>& r) {
    r.Field("Target", &ClickAction::Target).Field("Method", &ClickAction::Method).Field("Argument", &ClickAction::Argument);
  }
};

class Button : public UIElement {
 public:
  static constexpr const char* ClassName = "Button";
  using Base = UIElement;
  Button() { RaycastTarget = true; }

  bool Interactable = true;  // a button that is not shows so, and ignores clicks
  std::vector<ClickAction> OnClick;
  // Run instead when a button that is not interactable is clicked (a locked level says no).
  std::vector<ClickAction> OnRefusedClick;
  ::Color NormalColor{1, 1, 1, 1};
  ::Color DisabledColor{0.6f, 0.6f, 0.6f, 0.6f};

  // Runs the click actions, as a pointer released on the button does.
  void Click();
  // Runs the refused-click actions, as a pointer released on it does while not interactable.
  void RefusedClick();
  // Says, in one error line per action, which click actions cannot run (no target, no such
  // method, a missing argument); a scene's buttons are checked when it loads, so that a
  // broken binding shows before anyone clicks it. Returns how many were broken.
  int CheckBindings();
  ::Color CurrentColor() const { return Interactable ? NormalColor : DisabledColor; }

  static void Describe(ClassBuilder<Button>& c) {
    c.Field("Interactable", &Button::Interactable)
        .Field("OnClick", &Button::OnClick)
        .Field("OnRefusedClick", &Button::OnRefusedClick)
        .Field("NormalColor", &Button::NormalColor)
        .Field("DisabledColor", &Button::DisabledColor)
        .Method("Click", &Button::Click)
        .Method("RefusedClick", &Button::RefusedClick);
  }

 private:
  void Run(const std::vector<ClickAction>& actions);
};

enum class TextAlignment { Left, Center, Right };
template <>
struct EnumNames<TextAlignment> {
  static constexpr const char* TypeName = "TextAlignment";
  static constexpr const char* Names[] = {"Left", "Center", "Right"};
};

// What a text too wide for its rectangle does: wraps onto more lines (and may spill out of
// the rectangle's height), shrinks to fit it on one line (to half its size at the least, then
// cut), or stays on one line cut short with an ellipsis.
enum class TextOverflow { Wrap, Shrink, Ellipsis };
template <>
struct EnumNames<TextOverflow> {
  static constexpr const char* TypeName = "TextOverflow";
  static constexpr const char* Names[] = {"Wrap", "Shrink", "Ellipsis"};
};

class Text : public UIElement {
 public:
  static constexpr const char* ClassName = "Text";
  using Base = UIElement;
  std::string Value;
  ::Color Color{1, 1, 1, 1};
  // Shared tint, so one colour change recolours every text drawn with it; none by default.
  Ref<::Material> Material;
  float FontSize = 32;  // canvas units
  static constexpr float MaxFontSize = 512;  // each size is a font opened and glyphs drawn that tall
  TextAlignment Alignment = TextAlignment::Center;
  TextOverflow Overflow = TextOverflow::Wrap;
  static void Describe(ClassBuilder<Text>& c) {
    c.Field("Value", &Text::Value)
        .Field("Color", &Text::Color)
        .Field("Material", &Text::Material)
        .Field("FontSize", &Text::FontSize, {0, MaxFontSize})
        .Field("Alignment", &Text::Alignment)
        .Field("Overflow", &Text::Overflow);
  }
};

// How a picture meets a rectangle of other proportions: stretched to it, fitted inside it
// whole (bands left empty), or filling it with the overflow cut off (a backdrop).
enum class ImageAspect { Stretch, Fit, Fill };
template <>
struct EnumNames<ImageAspect> {
  static constexpr const char* TypeName = "ImageAspect";
  static constexpr const char* Names[] = {"Stretch", "Fit", "Fill"};
};

class Image : public UIElement {
 public:
  static constexpr const char* ClassName = "Image";
  using Base = UIElement;
  Image() { RaycastTarget = true; }
  ::Sprite Sprite;
  ::Color Color{1, 1, 1, 1};
  ImageAspect Aspect = ImageAspect::Stretch;
  static void Describe(ClassBuilder<Image>& c) {
    c.Field("Sprite", &Image::Sprite).Field("Color", &Image::Color).Field("Aspect", &Image::Aspect);
  }
};

// An image whose picture comes from a file or, at run time, from a download.
class RawImage : public UIElement {
 public:
  static constexpr const char* ClassName = "RawImage";
  using Base = UIElement;
  RawImage() { RaycastTarget = true; }
  std::string Texture;  // a content file name, or the key of a texture made at run time
  ::Color Color{1, 1, 1, 1};
  static void Describe(ClassBuilder<RawImage>& c) { c.Field("Texture", &RawImage::Texture).Field("Color", &RawImage::Color); }
};
