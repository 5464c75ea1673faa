#pragma once
// What the game may ask of the window it is shown in, without knowing SDL or the browser:
// whether there is one at all (headless runs have none), full screen, and whether the
// program may end itself (a page cannot close its own tab). The window attaches itself
// while it is open; with none attached every call is a harmless no-op. The link is a plain
// static, not a per-run one: the window outlives the hosts it shows (a replay shown in place
// builds a new host in the same window).

class Display {
 public:
  class Backend {
   public:
    virtual ~Backend() = default;
    virtual void SetFullscreen(bool on) = 0;
    virtual bool Fullscreen() const = 0;
  };

  // A window a player looks at is open.
  static bool InWindow() { return _backend != nullptr; }
  static bool Fullscreen() { return _backend && (_backend)->Fullscreen(); }
  static void SetFullscreen(bool on) {
    if (_backend) (_backend)->SetFullscreen(on);
  }
  // False in the browser build: there the page, not the game, decides when it ends.
  static constexpr bool CanQuit() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
  }

  static void Attach(Backend* backend) { _backend = backend; }
  static void Detach(const Backend* backend) {
    if (_backend == backend) _backend = nullptr;
  }

 private:
  static inline Backend* _backend = nullptr;
};
