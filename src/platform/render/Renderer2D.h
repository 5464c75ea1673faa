#pragma once
// Draws the frame: the world's sprites, lines and trails through the main camera, sorted by
// sorting layer and order, then every canvas of the interface scaled with the screen, then
// the editor overlay when it is on. It draws into a window, or, headless, with the software
// renderer into an image of the screen's size, where it only draws the frames asked for
// (screenshots), since nobody looks at the others.
//
// Add it last, after the overlay: host.AddSystem<Renderer2D>() (image) or
// host.AddSystem<Renderer2D>(&window).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Host.h"

class Window;

class Renderer2D final : public HostSystem {
 public:
  // Draw layers back to front; a name not listed draws with "Default" (one error line each).
  static constexpr const char* DefaultSortingLayers[] = {"Background", "Default", "Foreground", "Effects"};

  explicit Renderer2D(Window* window = nullptr);
  ~Renderer2D() override;
  static Renderer2D* Find();

  // False when SDL could not give a renderer; the game then runs without a picture.
  bool Ready() const;
  bool DrawsToWindow() const { return _window != nullptr; }

  // Headless only: whether every frame is drawn (default: only frames with a capture due).
  void SetDrawEveryFrame(bool on) { _drawEveryFrame = on; }
  // Draws nothing, not even into the window, while paused: a replay runs ahead to the throw
  // it shows without waiting on the display.
  void SetPaused(bool paused) { _paused = paused; }
  bool Paused() const { return _paused; }
  // Writes the next frame drawn to a PNG file once it is complete (overlay included).
  void CaptureNextFrame(std::string pngPath);
  bool CapturePending() const { return !_capturePath.empty(); }
  // How many captures could not be written (each one also an error line).
  int FailedCaptures() const { return _failedCaptures; }
  uint64_t FramesDrawn() const { return _framesDrawn; }

  // Whether turned or tinted texts, and scaled or tinted pictures that fit on the screen, are
  // drawn from copies made ahead, kept while they are drawn in every frame. On by default
  // for the software renderer (headless, or a window without a GPU), where a turned or
  // tinted or scaled copy costs several times an upright, untinted, unscaled one.
  void SetCopiesAhead(bool on);
  struct Copies {
    uint64_t Made = 0;        // pictures of texts made since the renderer started
    uint64_t TurnedMade = 0;  // turned and tinted copies of texts made
    size_t TurnedKept = 0;    // of those, kept now: the ones drawn in the last frame
    uint64_t ScaledMade = 0;  // scaled and tinted copies of pictures made
    size_t ScaledKept = 0;
  };
  Copies CopyCounts() const;

  void SetSortingLayers(std::vector<std::string> names);
  int SortingLayerIndex(std::string_view name);

  // Makes every object of the graphics device again: a new SDL renderer, and every picture
  // loaded so far uploaded again from its file (texts and copies come back when next drawn).
  // A browser's WebGL context that was lost and given back has none of them any more: the
  // window's renderer calls this itself in its next frame. False when no renderer came.
  bool RemakeGraphics();
  // Pictures held as textures now, from files and made at run time.
  size_t TexturesHeld() const;

  // The last frame drawn as RGBA bytes, row after row; false when none was drawn.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

  void OnRender() override;
  void OnOverlay() override;

  struct Impl;

 private:
  void Finish();

  Window* _window = nullptr;
  std::unique_ptr<Impl> _impl;
  std::vector<std::string> _layers;
  std::vector<std::string> _unknownLayers;  // reported once each
  std::string _capturePath;
  bool _drawEveryFrame = false;
  bool _paused = false;
  bool _drawing = false;  // this frame was drawn and is not yet finished
  int _failedCaptures = 0;
  uint64_t _framesDrawn = 0;
  uint64_t _contextGeneration = 0;  // the browser's WebGL context the renderer's objects are in
};
