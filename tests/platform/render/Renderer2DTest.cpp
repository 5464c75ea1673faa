// The software renderer: what lands on which pixel, in what order, and that the same frame
// gives the same bytes.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/net/TextureRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Overlay.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Widgets.h"
#include "tests/common/TestHost.h"

namespace {

// Runs a test's own function as its overlay drawing. Set fn before a frame runs with the overlay
// on: calling an empty std::function throws.
struct OverlayDrawer : Component {
  static constexpr const char* ClassName = "OverlayDrawerForTest";
  std::function<void()> fn;
  void OnDrawOverlay() override { fn(); }
};

// Channels are int rather than uint8_t so that a failed check prints numbers, not characters.
struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};
// Found by the test framework when it prints the two sides of a failed EXPECT_EQ.
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

class Renderer2DTest : public HostTest {
 protected:
  Renderer2DTest() {
    host->AddSystem<Overlay>();
    renderer = &host->AddSystem<Renderer2D>();
    // Without this the renderer draws just when a picture is asked for, as the capture test below
    // shows, and there would be no current frame to read.
    renderer->SetDrawEveryFrame(true);
    SceneObject* cam = host->CreateObject("Main Camera");
    cam->SetTag(Camera::MainCameraTag);
    camera = cam->AddComponent<Camera>();
    // Opaque black, so {0,0,0,255} in these tests means that nothing was drawn there.
    camera->BackgroundColor = {0, 0, 0, 1};
  }

  Rgba Pixel(int x, int y) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer->ReadPixels(px, w, h));
    const size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
  }
  // A screen pixel of a world point.
  Rgba PixelAt(Vec3 world) {
    Vec3 s = camera->WorldToScreenPoint(world);
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  LineRenderer* Line(const char* name, Vec3 a, Vec3 b, Color c, const char* layer, int order) {
    auto* l = host->CreateObject(name)->AddComponent<LineRenderer>();
    l->Positions = {a, b};
    l->Width = 0.5f;
    l->Color = c;
    l->SortingLayerName = layer;
    l->SortingOrder = order;
    return l;
  }
  Canvas* MakeCanvas() { return host->CreateObject("Canvas")->AddComponent<Canvas>(); }
  // A picture on a new canvas, its top-left corner `position` canvas units from the top-left.
  RawImage* RawImageAt(const char* name, Vec2 position, Vec2 size) {
    auto* image = host->CreateObject(name, &MakeCanvas()->Owner())->AddComponent<RawImage>();
    image->AnchorMin = image->AnchorMax = {0, 0};
    image->Pivot = {0, 0};
    image->Position = position;
    image->Size = size;
    return image;
  }

  Renderer2D* renderer = nullptr;
  Camera* camera = nullptr;
};

TEST_F(Renderer2DTest, ClearsToTheCameraColourAndDrawsNothingWithoutACamera) {
  camera->BackgroundColor = {0, 0, 1, 1};
  Frames(1);
  EXPECT_EQ(Pixel(10, 10), (Rgba{0, 0, 255, 255}));
  // With no active camera the frame must still be cleared, to opaque black, and not keep the blue
  // of the frame before.
  camera->Owner().SetActive(false);
  Frames(1);
  EXPECT_EQ(Pixel(10, 10), (Rgba{0, 0, 0, 255}));
}

TEST_F(Renderer2DTest, LayersThenOrdersDecideWhatIsOnTop) {
  struct Case {
    const char* layerA;
    int orderA;
    const char* layerB;
    int orderB;
    Rgba top;
  };
  const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255};
  // A is a red horizontal line and B a green vertical one, so they overlap just around the origin
  // and the pixel there tells which was drawn last.
  const Case cases[] = {
      {"Default", 1, "Default", 0, red},        // higher order on top
      {"Default", 0, "Default", 1, green},
      {"Default", 10, "Foreground", -5, green}, // the layer comes before the order
      {"Background", 99, "Default", 0, green},
      {"Default", 0, "Default", 0, green},      // a tie keeps scene order: the later one on top
  };
  for (const Case& c : cases) {
    auto* a = Line("A", {-2, 0, 0}, {2, 0, 0}, {1, 0, 0, 1}, c.layerA, c.orderA);
    auto* b = Line("B", {0, -2, 0}, {0, 2, 0}, {0, 1, 0, 1}, c.layerB, c.orderB);
    Frames(1);
    EXPECT_EQ(PixelAt({0, 0, 0}), c.top) << c.layerA << " " << c.orderA << " vs " << c.layerB << " " << c.orderB;
    // Here A is alone, since B reaches 0.25 to either side of x = 0. It shows that A was drawn at
    // all in the cases where B covers it at the origin.
    EXPECT_EQ(PixelAt({-1.5f, 0, 0}), red);
    // The next case makes its own pair in the same place, and leftovers would take part in its
    // ordering.
    host->Destroy(&a->Owner());
    host->Destroy(&b->Owner());
  }
}

TEST_F(Renderer2DTest, AnUnknownSortingLayerDrawsAsDefaultWithOneErrorLine) {
  Line("A", {-2, 0, 0}, {2, 0, 0}, {1, 0, 0, 1}, "Sky", 0);
  // Several frames, because an error logged per frame would still pass after one.
  Frames(3);
  EXPECT_EQ(log.errors.size(), 1u) << log.AllErrors();
  EXPECT_TRUE(log.HasError("RENDER: [sorting layer 'Sky'] is not a sorting layer"));
  EXPECT_EQ(PixelAt({0, 0, 0}), (Rgba{255, 0, 0, 255}));
}

TEST_F(Renderer2DTest, AMissingPictureIsOneErrorAndAPlaceholder) {
  auto* s = host->CreateObject("Pig")->AddComponent<SpriteRenderer>();
  s->Sprite = {"sprites/no-such-pig.png", {2, 2}};
  Frames(3);
  EXPECT_EQ(log.errors.size(), 1u) << log.AllErrors();
  EXPECT_TRUE(log.HasError("no-such-pig.png] cannot load the image"));
  // The checkerboard is magenta and black: the centre area is not the background everywhere.
  bool magenta = false;
  // Half of the squares are as black as the background, so one magenta sample along the row is
  // enough. The row sits a little above the centre to stay off the line between squares.
  for (float x = -0.9f; x < 0.9f; x += 0.1f) magenta = magenta || PixelAt({x, 0.05f, 0}) == Rgba{255, 0, 255, 255};
  EXPECT_TRUE(magenta);
  // The sprite is 2 units wide and ends at x = 1, so the placeholder keeps to the size that was
  // asked for.
  EXPECT_EQ(PixelAt({1.5f, 0, 0}), (Rgba{0, 0, 0, 255}));
}

// A host whose content folder holds the given pictures (a file of the source tree, then its
// name under sprites/), with a camera and a renderer that draws every frame.
struct PictureHost {
  TempDir content;
  LogCapture log;
  std::unique_ptr<Host> host;
  Renderer2D* renderer = nullptr;
  Camera* camera = nullptr;

  explicit PictureHost(std::initializer_list<std::pair<const char*, const char*>> pictures) {
    std::filesystem::create_directories(content.Path() / "sprites");
    for (const auto& [from, name] : pictures)
      std::filesystem::copy_file(std::string(SLINGSHOT_SOURCE_DIR) + "/" + from, content.Path() / "sprites" / name);
    HostOptions options;
    options.contentRoot = content.Path().string();
    host = std::make_unique<Host>(options);
    renderer = &host->AddSystem<Renderer2D>();
    renderer->SetDrawEveryFrame(true);
    SceneObject* cam = host->CreateObject("Cam");
    cam->SetTag(Camera::MainCameraTag);
    camera = cam->AddComponent<Camera>();
  }
};

TEST(Renderer2DPictureTest, APictureOverTheSizeLimitIsOneErrorAndAPlaceholder) {
  // A valid picture, 4097 pixels wide: content this big is no sprite of ours, and one that
  // claims 60,000 a side would be allocated before its pixels are found missing.
  PictureHost p({{"tests/platform/render/pictures/wider-than-4096.png", "wide.png"}});
  p.host->CreateObject("Wide")->AddComponent<SpriteRenderer>()->Sprite = {"sprites/wide.png", {2, 2}};
  for (int i = 0; i < 3; ++i) p.host->RunFrame(1.0 / 60);
  ASSERT_EQ(p.log.errors.size(), 1u) << p.log.AllErrors();
  EXPECT_TRUE(p.log.HasError("wide.png] cannot load the image")) << p.log.AllErrors();
  EXPECT_TRUE(p.log.HasError("4096")) << p.log.AllErrors();
}

// A browser's lost WebGL context takes every texture: made again, the renderer holds the
// pictures it held, uploaded before they are next drawn, and draws the same frame. The
// software renderer's textures are made the same way.
TEST(Renderer2DRemakeTest, RemadeGraphicsHoldEveryPictureAgainAndDrawTheSameFrame) {
  PictureHost p({{"content/sprites/brick_tnt.png", "brick_tnt.png"}, {"content/sprites/ui_lock.png", "ui_lock.png"}});
  Host& host = *p.host;
  Renderer2D& renderer = *p.renderer;
  LogCapture& log = p.log;
  p.camera->BackgroundColor = {0.1f, 0.2f, 0.3f, 1};
  auto sprite = [&](const char* name, const char* file, float x) {
    SceneObject* o = host.CreateObject(name);
    o->SetPosition({x, 0, 0});
    o->AddComponent<SpriteRenderer>()->Sprite = {file, {2, 2}};
  };
  sprite("Tnt", "sprites/brick_tnt.png", -2);
  sprite("Lock", "sprites/ui_lock.png", 2);
  sprite("Missing", "sprites/no-such.png", 0);  // the placeholder: no file to upload again
  auto frame = [&] {
    host.RunFrame(1.0 / 60);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer.ReadPixels(rgba, w, h));
    return rgba;
  };
  const std::vector<uint8_t> before = frame();
  const size_t held = renderer.TexturesHeld();
  ASSERT_EQ(held, 3u);
  ASSERT_TRUE(renderer.RemakeGraphics());
  // Uploaded again by the remake, not when a frame asks; the missing picture is not looked
  // for again, nor said again.
  EXPECT_EQ(renderer.TexturesHeld(), held);
  EXPECT_EQ(frame(), before);
  EXPECT_EQ(renderer.TexturesHeld(), held);
  EXPECT_EQ(log.errors.size(), 1u) << log.AllErrors();
}

TEST_F(Renderer2DTest, ATiledSpriteRepeatsAtItsOwnProportionsInsteadOfStretching) {
  // The placeholder is square with four checker columns: stretched over 4 x 1 units a
  // column is a unit wide; tiled, each unit holds a whole copy.
  auto* s = host->CreateObject("Ground")->AddComponent<SpriteRenderer>();
  // The file does not exist, so the placeholder is drawn, from x = -2 to 2.
  s->Sprite = {"sprites/missing-ground.png", {4, 1}};
  const float y = 0.1f;
  Frames(1);
  // Both points fall in the first stretched column, x = -2 to -1.
  EXPECT_EQ(PixelAt({-1.9f, y, 0}), PixelAt({-1.6f, y, 0}));
  s->Tiled = true;
  Frames(1);
  // Tiled columns are a quarter unit wide: 0.1 from the left edge is in the first, 0.4 is in the
  // second, and neighbours differ in colour.
  EXPECT_NE(PixelAt({-1.9f, y, 0}), PixelAt({-1.6f, y, 0}));
  // Points a whole number of units apart sit at the same place in different copies: one unit here,
  // three in the next line.
  EXPECT_EQ(PixelAt({-1.9f, y, 0}), PixelAt({-0.9f, y, 0}));
  EXPECT_EQ(PixelAt({-1.6f, y, 0}), PixelAt({1.4f, y, 0}));
  EXPECT_EQ(PixelAt({2.2f, y, 0}), (Rgba{0, 0, 0, 255}));  // nothing past the width
}

TEST_F(Renderer2DTest, ButtonsShowWhenTheyAreNotInteractableAndCanvasesScaleWithTheScreen) {
  Canvas* canvas = MakeCanvas();
  SceneObject* o = host->CreateObject("Play", &canvas->Owner());
  auto* button = o->AddComponent<Button>();
  // With anchors and pivot at 0 the position counts from the canvas's top left corner to the
  // button's, so it covers x 100 to 300 and y 100 to 200.
  button->AnchorMin = button->AnchorMax = {0, 0};
  button->Pivot = {0, 0};
  button->Position = {100, 100};
  button->Size = {200, 100};
  button->NormalColor = {1, 1, 1, 1};
  button->DisabledColor = {0.2f, 0.2f, 0.2f, 1};
  Frames(1);
  EXPECT_EQ(Pixel(150, 150), (Rgba{255, 255, 255, 255}));
  button->Interactable = false;
  Frames(1);
  // 0.2 * 255 = 51. The button stays visible in its disabled colour.
  EXPECT_EQ(Pixel(150, 150), (Rgba{51, 51, 51, 255}));
  // Half the reference height: every canvas unit is half a pixel.
  Screen::SetSize(640, 360);
  Frames(1);
  // The button now covers x 50 to 150 and y 50 to 100. This pixel was outside it at the old scale,
  // and the one checked next lies just past its right edge.
  EXPECT_EQ(Pixel(60, 60), (Rgba{51, 51, 51, 255}));
  EXPECT_EQ(Pixel(160, 60), (Rgba{0, 0, 0, 255}));
}

TEST_F(Renderer2DTest, ARawImageShowsAPictureMadeAtRunTimeAndItsReplacement) {
  RawImage* icon = RawImageAt("Icon", {100, 100}, {64, 64});
  auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
    TexturePixels p;
    p.Width = p.Height = 4;
    for (int i = 0; i < 16; ++i) p.Rgba.insert(p.Rgba.end(), {r, g, b, 255});
    return p;
  };
  icon->Texture = TextureRegistry::Add("download", solid(0, 200, 0)).Key;
  Frames(1);
  EXPECT_EQ(Pixel(130, 130), (Rgba{0, 200, 0, 255}));
  TextureRegistry::Put(icon->Texture, solid(200, 0, 0));  // a new icon under the same key
  Frames(1);
  EXPECT_EQ(Pixel(130, 130), (Rgba{200, 0, 0, 255}));
  // Drawn stretched, each icon from a copy of its own: the old icon's copy went with it, even
  // should the new texture take the old one's address.
  EXPECT_EQ(renderer->CopyCounts().ScaledMade, 2u);
  EXPECT_EQ(renderer->CopyCounts().ScaledKept, 1u);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
  TextureRegistry::Clear();
}

TEST_F(Renderer2DTest, TextsAreDrawnInTheirColourTintedByTheirMaterial) {
  Canvas* canvas = MakeCanvas();
  auto* material = host->CreateObject("FontMaterial")->AddComponent<Material>();
  auto* text = host->CreateObject("Caption", &canvas->Owner())->AddComponent<Text>();
  text->Value = "WOW";
  text->Size = {400, 200};
  text->FontSize = 120;
  text->Color = {1, 1, 0, 1};
  text->Material = material;
  // Counts exact matches over the whole frame. Blended pixels at the edges of letters do not
  // count, which is why the checks use a loose lower bound.
  auto countTinted = [&](Rgba want) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    renderer->ReadPixels(px, w, h);
    int n = 0;
    for (size_t i = 0; i < px.size(); i += 4) n += Rgba{px[i], px[i + 1], px[i + 2], px[i + 3]} == want;
    return n;
  };
  Frames(1);
  // A missing font shows up when the text is first drawn, so this can be checked only after a
  // frame.
  if (log.HasError("no font")) GTEST_SKIP() << "no DejaVu font installed";
  EXPECT_GT(countTinted({255, 255, 0, 255}), 200);
  // The tint multiplies channel by channel: yellow {1,1,0} times red {1,0,0} gives {1,0,0}, so the
  // pure yellow must vanish completely.
  material->Color = {1, 0, 0, 1};
  Frames(1);
  EXPECT_EQ(countTinted({255, 255, 0, 255}), 0);
  EXPECT_GT(countTinted({255, 0, 0, 255}), 200);
}

TEST_F(Renderer2DTest, AWorldTextStaysOverItsPlaceAsTheCameraMovesAndHasItsRim) {
  // The view is 10 units high over 240 pixels, which gives the 24 pixels a unit used below.
  Screen::SetSize(320, 240);
  camera->OrthographicSize = 5;
  auto* text = host->CreateObject("Points")->AddComponent<TextRenderer>();
  text->Owner().SetPosition({2, 1, 0});
  text->Value = "+500";
  text->FontSize = 1.5f;  // 36 pixels at 24 a unit
  text->Color = {1, 1, 0, 1};
  text->OutlineColor = {0, 0, 1, 1};
  // Counts pixels of a colour in a box of `half` pixels around a world point.
  auto near = [&](Vec3 world, Rgba want, int half = 30) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    renderer->ReadPixels(px, w, h);
    const Vec3 c = camera->WorldToScreenPoint(world);
    int n = 0;
    for (int y = std::max(0, int(c.y) - half); y < std::min(h, int(c.y) + half); ++y)
      for (int x = std::max(0, int(c.x) - half * 2); x < std::min(w, int(c.x) + half * 2); ++x) {
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        n += Rgba{px[i], px[i + 1], px[i + 2], px[i + 3]} == want;
      }
    return n;
  };
  Frames(1);
  if (log.HasError("no font")) GTEST_SKIP() << "no DejaVu font installed";
  EXPECT_GT(near({2, 1, 0}, {255, 255, 0, 255}), 50) << "the letters";
  EXPECT_GT(near({2, 1, 0}, {0, 0, 255, 255}), 20) << "their rim";
  // The text is now one unit left of and one above the view's centre, at pixel (136, 96), and the
  // box follows because it goes through the camera too.
  camera->Owner().SetPosition({3, 0, -10});
  Frames(1);
  EXPECT_GT(near({2, 1, 0}, {255, 255, 0, 255}), 50) << "still over the same world point";
  // An empty text must leave nothing behind from the frame before.
  text->Value.clear();
  Frames(1);
  EXPECT_EQ(near({2, 1, 0}, {255, 255, 0, 255}), 0);
}

// A score figure over a piece at the top of the view ("+500" rising off it) is drawn whole
// inside the screen when it keeps on screen; another is cut off by the edge.
TEST_F(Renderer2DTest, AWorldTextKeptOnScreenIsDrawnWholeAtTheTopEdge) {
  Screen::SetSize(320, 240);
  camera->OrthographicSize = 5;  // the view's top edge at y = 5
  auto* text = host->CreateObject("Points")->AddComponent<TextRenderer>();
  text->Owner().SetPosition({0, 5, 0});  // its middle on the top edge: half of it above
  text->Value = "+500";
  text->FontSize = 1.5f;
  text->Color = {1, 1, 0, 1};
  // The rows from the top with a pixel of the text's colour in them.
  auto rows = [&] {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    renderer->ReadPixels(px, w, h);
    int first = -1, count = 0;
    for (int y = 0; y < h; ++y) {
      bool any = false;
      for (int x = 0; x < w && !any; ++x) {
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        any = px[i] == 255 && px[i + 1] == 255 && px[i + 2] == 0;
      }
      if (any && first < 0) first = y;
      count += any;
    }
    return std::pair{first, count};
  };
  Frames(1);
  if (log.HasError("no font")) GTEST_SKIP() << "no DejaVu font installed";
  const auto [cutFirst, cutRows] = rows();
  EXPECT_EQ(cutFirst, 0) << "without it the figure runs off the top";
  text->KeepOnScreen = true;
  Frames(1);
  const auto [keptFirst, keptRows] = rows();
  EXPECT_GT(keptFirst, 0) << "kept: the figure starts below the top edge";
  EXPECT_GT(keptRows, cutRows) << "and all of it shows";
}

TEST_F(Renderer2DTest, TheOverlayIsDrawnOnlyWhenItIsOn) {
  auto draw = [] {
    Overlay::SetColor({0, 1, 0, 1});
    Overlay::DrawLine({-3, 1, 0}, {3, 1, 0});
  };
  host->CreateObject("Drawer")->AddComponent<OverlayDrawer>()->fn = draw;
  Frames(1);
  EXPECT_EQ(PixelAt({0, 1, 0}), (Rgba{0, 0, 0, 255}));
  host->SetOverlayEnabled(true);
  Frames(1);
  EXPECT_EQ(PixelAt({0, 1, 0}), (Rgba{0, 255, 0, 255}));
  // Exactly one line: the frame with the overlay off has added none.
  EXPECT_EQ(Overlay::Find()->Lines().size(), 1u);
}

TEST_F(Renderer2DTest, TheOverlayTracesWhatItDrewOnlyWhenThatChanges) {
  std::vector<std::string> trace;
  // The sink receives every kind of trace line; other kinds are dropped so that the count below is
  // of overlay records alone.
  Trace::OpenSink([&](std::string_view line) {
    if (line.find("\"type\":\"overlay\"") != std::string_view::npos) trace.emplace_back(line);
  });
  // Captured by reference, so changing it later changes what the next frames draw.
  int lines = 1;
  host->CreateObject("Drawer")->AddComponent<OverlayDrawer>()->fn = [&] {
    for (int i = 0; i < lines; ++i) Overlay::DrawLine({0, 0, 0}, {1, 1, 0});
    Overlay::DrawWireSphere({0, 0, 0}, 1);
  };
  host->SetOverlayEnabled(true);
  // Three equal frames must give one record, and the two after the change one more.
  Frames(3);
  lines = 2;
  Frames(2);
  // The sink writes to a local vector, while the fixture's host outlives this function; closing
  // here keeps later trace lines from reaching a vector that is gone.
  Trace::Close();
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_NE(trace[0].find("\"lines\":1,\"spheres\":1"), std::string::npos) << trace[0];
  EXPECT_NE(trace[1].find("\"lines\":2,\"spheres\":1"), std::string::npos) << trace[1];
}

// The same scene in two fresh hosts gives byte-identical screenshots.
TEST_F(Renderer2DTest, AnUndrawableTextIsReportedOnceAndNotShapedAgain) {
  Canvas* canvas = MakeCanvas();
  auto* text = host->CreateObject("Banner", &canvas->Owner())->AddComponent<Text>();
  // Zero-width spaces only: the font lays them out, but there is no picture to make of them.
  std::string invisible;
  // U+200B takes three bytes in UTF-8, so 300 of them make the 900 bytes that the error reports.
  for (int i = 0; i < 300; ++i) invisible += "\u200B";
  text->Value = invisible;
  text->Size = {400, 200};
  // One error over three frames shows that the failure is remembered for this text.
  Frames(3);
  if (log.HasError("no font")) GTEST_SKIP() << "no DejaVu font installed";
  ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
  EXPECT_TRUE(log.HasError("900 bytes")) << log.AllErrors();
  // The remembered failure belongs to the old value and must not stop the new one.
  text->Value = "OK";  // a drawable text still is drawn, with no more errors
  Frames(1);
  EXPECT_EQ(log.errors.size(), 1u) << log.AllErrors();
}

// The lit pixels of the last frame: how many, their mean place and whether all are `want`.
struct Lit {
  int count = 0;
  double x = 0, y = 0;
  int other = 0;  // lit pixels of another colour than `want`
};
Lit LitPixels(Renderer2D& renderer, Rgba want) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  Lit lit;
  if (!renderer.ReadPixels(px, w, h)) return lit;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
      ++lit.count, lit.x += x, lit.y += y;
      // Edges blend into the black; the full-coverage pixels must be the tint exactly.
      if (p[0] > want.r || p[1] > want.g || p[2] > want.b) ++lit.other;
    }
  if (lit.count) lit.x /= lit.count, lit.y /= lit.count;
  return lit;
}

class TurnedTextTest : public Renderer2DTest {
 protected:
  Text* Caption(const char* value, float degrees, Color color) {
    if (!canvas) canvas = MakeCanvas();
    auto* text = host->CreateObject(value, &canvas->Owner())->AddComponent<Text>();
    text->Value = value;
    text->Size = {600, 120};
    text->FontSize = 60;
    text->Color = color;
    text->Owner().SetLocalEulerAngles({0, 0, degrees});
    return text;
  }
  Canvas* canvas = nullptr;
};

TEST_F(TurnedTextTest, ATurnedCaptionIsTurnedOnceWhileItStaysAndDroppedWhenItGoes) {
  Text* caption = Caption("SUCH THROW", 17, {1, 0.95f, 0.2f, 1});
  Frames(5);
  if (log.HasError("no font")) GTEST_SKIP() << "no DejaVu font installed";
  Renderer2D::Copies c = renderer->CopyCounts();
  EXPECT_EQ(c.Made, 1u);
  EXPECT_EQ(c.TurnedMade, 1u);
  EXPECT_EQ(c.TurnedKept, 1u);
  // A new colour is a new copy; the old one goes once a frame has passed without it.
  caption->Color = {1, 0, 0, 1};
  Frames(3);
  c = renderer->CopyCounts();
  EXPECT_EQ(c.Made, 1u);
  EXPECT_EQ(c.TurnedMade, 2u);
  EXPECT_EQ(c.TurnedKept, 1u);
  // Two captions of one text at two turns are two copies of one picture.
  Caption("SUCH THROW", -8, {1, 0, 0, 1});
  Frames(2);
  c = renderer->CopyCounts();
  EXPECT_EQ(c.Made, 1u);
  EXPECT_EQ(c.TurnedMade, 3u);
  EXPECT_EQ(c.TurnedKept, 2u);
  canvas->Owner().SetActive(false);
  Frames(1);
  EXPECT_EQ(renderer->CopyCounts().TurnedKept, 0u);
  EXPECT_EQ(renderer->CopyCounts().TurnedMade, 3u);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(TurnedTextTest, OnlyTextsTurnedOrTintedGetCopies) {
  struct Case {
    const char* name;
    float degrees;
    Color color;
    uint64_t copies;
  } cases[] = {
      {"upright and white", 0, {1, 1, 1, 1}, 0},
      {"upright and tinted", 0, {0, 1, 0, 1}, 1},
      {"turned and white", 30, {1, 1, 1, 1}, 1},
      {"transparent", 30, {1, 1, 1, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Text* text = Caption("MUCH WOW", c.degrees, c.color);
    const uint64_t before = renderer->CopyCounts().TurnedMade;
    Frames(2);
    if (log.HasError("no font")) GTEST_SKIP() << "no DejaVu font installed";
    EXPECT_EQ(renderer->CopyCounts().TurnedMade - before, c.copies);
    host->Destroy(&text->Owner());
    Frames(1);
  }
}

TEST_F(TurnedTextTest, ATurnedCopyDrawsWhatTurningEachFrameDraws) {
  Caption("SO PHYSICS", 23, {1, 0.5f, 0, 1});
  struct Case {
    const char* name;
    bool ahead;
  } cases[] = {{"turned by SDL at each draw", false}, {"turned ahead", true}};
  Lit lit[2];
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].name);
    renderer->SetCopiesAhead(cases[i].ahead);
    Frames(1);
    if (log.HasError("no font")) GTEST_SKIP() << "no DejaVu font installed";
    lit[i] = LitPixels(*renderer, {255, 128, 0, 255});
    EXPECT_GT(lit[i].count, 1000);
    EXPECT_EQ(lit[i].other, 0);
  }
  EXPECT_EQ(renderer->CopyCounts().TurnedMade, 1u);
  // The same letters in the same place, to a pixel; edges may round the other way.
  EXPECT_NEAR(lit[1].count, lit[0].count, lit[0].count / 50);
  EXPECT_NEAR(lit[1].x, lit[0].x, 1.0);
  EXPECT_NEAR(lit[1].y, lit[0].y, 1.0);
}

TEST_F(Renderer2DTest, AStretchedTintedPictureFromItsCopyDrawsWhatStretchingEachFrameDraws) {
  camera->BackgroundColor = {0.2f, 0.4f, 0.6f, 1};
  TexturePixels picture;  // colours and alphas that differ pixel by pixel
  picture.Width = picture.Height = 4;
  for (int i = 0; i < 16; ++i)
    picture.Rgba.insert(picture.Rgba.end(), {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 12),
                                             static_cast<uint8_t>(i % 2 ? 255 : 40), static_cast<uint8_t>(i * 17)});
  RawImage* image = RawImageAt("Effect", {100, 100}, {203, 101});
  image->Color = {1, 0.5f, 0.25f, 0.85f};
  image->Texture = TextureRegistry::Add("effect", picture).Key;
  std::vector<uint8_t> frame[2];
  for (int ahead = 0; ahead < 2; ++ahead) {
    renderer->SetCopiesAhead(ahead == 1);
    Frames(3);
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->ReadPixels(frame[ahead], w, h));
  }
  Renderer2D::Copies c = renderer->CopyCounts();
  EXPECT_EQ(c.ScaledMade, 1u);  // one copy for the three frames
  EXPECT_EQ(c.ScaledKept, 1u);
  int differ = 0, far = 0;
  for (size_t i = 0; i < frame[0].size(); ++i) {
    const int d = std::abs(frame[0][i] - frame[1][i]);
    differ += d > 0;
    far += d > 2;
  }
  EXPECT_EQ(far, 0) << differ << " bytes differ";
  EXPECT_NE(Pixel(150, 150), (Rgba{51, 102, 153, 255}));  // the picture is there at all
  // A new tint is a new copy; hidden, none is kept.
  image->Color = {1, 1, 1, 0.5f};
  Frames(1);
  EXPECT_EQ(renderer->CopyCounts().ScaledMade, 2u);
  image->Owner().SetActive(false);
  Frames(1);
  EXPECT_EQ(renderer->CopyCounts().ScaledKept, 0u);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
  TextureRegistry::Clear();
}

TEST_F(Renderer2DTest, WhatIsOffScreenOrTransparentIsNotDrawnAndWhatIsOnIs) {
  // A tinted, turned sprite each: only the on-screen, visible one leaves pixels.
  struct Case {
    const char* name;
    Vec3 position;
    float alpha;
    bool seen;
  } cases[] = {
      {"on screen", {0, 0, 0}, 1, true},
      {"partly off the right edge", {8.6f, 0, 0}, 1, true},
      {"off the right edge", {30, 0, 0}, 1, false},
      {"below the screen", {0, -30, 0}, 1, false},
      {"transparent", {0, 0, 0}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TexturePixels white;
    white.Width = white.Height = 4;
    white.Rgba.assign(64, 255);
    auto* sprite = host->CreateObject("Block")->AddComponent<SpriteRenderer>();
    sprite->Sprite = {TextureRegistry::Add("block", white).Key, {2, 2}};
    sprite->Color = {0, 1, 0, c.alpha};
    sprite->Owner().SetPosition(c.position);
    sprite->Owner().SetLocalEulerAngles({0, 0, 20});
    Frames(1);
    EXPECT_EQ(LitPixels(*renderer, {0, 255, 0, 255}).count > 0, c.seen);
    host->Destroy(&sprite->Owner());
    Frames(1);
    TextureRegistry::Clear();
  }
}

TEST(Renderer2DCaptureTest, TheSameFrameGivesTheSameBytes) {
  TempDir dir;
  LogCapture log;
  // Each call builds and destroys a whole host, so nothing carries over from the first picture to
  // the second.
  auto shoot = [&](const std::string& name) {
    Host host;
    host.AddSystem<Overlay>();
    auto& r = host.AddSystem<Renderer2D>();
    SceneObject* cam = host.CreateObject("Cam");
    cam->SetTag(Camera::MainCameraTag);
    cam->AddComponent<Camera>();
    auto* l = host.CreateObject("L")->AddComponent<LineRenderer>();
    l->Positions = {{-3, -2, 0}, {0, 1, 0}, {3, -1, 0}};
    // The see-through line and the turned text below bring blending and rotated glyphs into the
    // comparison, where small differences would show.
    l->Color = {1, 0.5f, 0, 0.7f};
    auto* t = host.CreateObject("T", host.CreateObject("Canvas"))->AddComponent<Text>();
    t->Owner().Parent()->AddComponent<Canvas>();
    t->Value = "SAMPLE TEXT";
    t->Owner().SetLocalEulerAngles({0, 0, 17});
    host.RunFrame(1.0 / 60);
    // This renderer was not told to draw every frame, so a frame without a request draws nothing.
    EXPECT_EQ(r.FramesDrawn(), 0u);  // nobody asked for a picture
    const std::string path = (dir.Path() / name).string();
    // The request must come before the frame that fulfils it. The file is read right after
    // RunFrame, so it has to be complete by then.
    r.CaptureNextFrame(path);
    host.RunFrame(1.0 / 60);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string a = shoot("a.png"), b = shoot("b.png");
  // Two files that failed to open would both read as empty and compare equal; this stops the test
  // first.
  ASSERT_GT(a.size(), 100u);
  // A PNG file starts with one non-text byte followed by these three letters.
  EXPECT_EQ(a.substr(1, 3), "PNG");
  EXPECT_EQ(a, b);
}

}  // namespace
