// Scene files and templates: loading every kind of setting, references by path, includes,
// the errors of malformed files (one line, nothing half-loaded), and copying templates with
// their settings and inner references.
#include <string>
#include <vector>

#include "platform/core/SceneLoader.h"
#include "tests/common/TestHost.h"

enum class Flavour { Plain, Spicy, Sour };
template <>
struct EnumNames<Flavour> {
  static constexpr const char* TypeName = "Flavour";
  static constexpr const char* Names[] = {"Plain", "Spicy", "Sour"};
};

namespace {
class Target : public Behaviour {
 public:
  static constexpr const char* ClassName = "ContentTarget";
  using Base = Behaviour;
  int Hits = 0;
  static void Describe(ClassBuilder<Target>& c) { c.Field("Hits", &Target::Hits); }
};

struct Slot {
  Ref<SceneObject> Item;
  int Count = 1;
  static void Describe(RecordBuilder<Slot>& r) { r.Field("Item", &Slot::Item).Field("Count", &Slot::Count); }
};

class Settings : public Behaviour {
 public:
  static constexpr const char* ClassName = "ContentSettings";
  using Base = Behaviour;
  bool Flag = false;
  int32_t Count = 7;
  uint32_t Birds = 0;
  float Speed = 1.5f;
  std::string Label = "default";
  Vec2 Offset;
  Vec3 Where;
  Color Tint;
  Flavour Taste = Flavour::Plain;
  std::vector<int> Numbers;
  std::vector<Slot> Slots;
  Ref<SceneObject> Friend;
  Ref<Target> Aim;
  int _state = 0;  // not a setting: copies start without it

  static void Describe(ClassBuilder<Settings>& c) {
    c.Field("Flag", &Settings::Flag)
        .Field("Count", &Settings::Count)
        .Field("Birds", &Settings::Birds)
        .Field("Speed", &Settings::Speed)
        .Field("Label", &Settings::Label)
        .Field("Offset", &Settings::Offset)
        .Field("Where", &Settings::Where)
        .Field("Tint", &Settings::Tint)
        .Field("Taste", &Settings::Taste)
        .Field("Numbers", &Settings::Numbers)
        .Field("Slots", &Settings::Slots)
        .Field("Friend", &Settings::Friend)
        .Field("Aim", &Settings::Aim);
  }
};

class ContentTest : public HostTest {
 protected:
  ContentTest() {
    ClassRegistry::Of<Settings>();
    ClassRegistry::Of<Target>();
  }
  bool Load(const std::string& text, const std::string& name = "scene.json") {
    return host->LoadScene(dir.Write(name, text));
  }
  TempDir dir;
};

const char* FullScene = R"({
  "comment": "every kind of setting",
  "templates": [
    { "name": "Ball", "tag": "Ball", "active": false, "position": [1, 2],
      "components": [ { "type": "ContentSettings", "Friend": "template:Ball/Shadow", "Aim": "Goal",
                        "Slots": [ { "Item": "template:Ball/Shadow", "Count": 2 } ] } ],
      "children": [ { "name": "Shadow", "position": [0, -0.5] } ] }
  ],
  "objects": [
    { "name": "Goal", "tag": "Goal", "layer": 3, "position": [5, 0, 1], "rotation": 90, "scale": 2,
      "components": [ { "type": "ContentTarget", "Hits": 3 } ] },
    { "name": "Setup", "components": [ {
        "type": "ContentSettings", "enabled": false, "Flag": true, "Count": -4, "Birds": 12, "Speed": 2,
        "Label": "hello", "Offset": [1, 2], "Where": [3, 4, 5], "Tint": [1, 0, 0.5], "Taste": "Sour",
        "Numbers": [1, 2, 3], "Friend": "Goal", "Aim": "Goal" } ],
      "children": [ { "include": "parts/arm.json" } ] }
  ]
})";

TEST_F(ContentTest, LoadsObjectsSettingsAndReferences) {
  dir.Write("parts/arm.json", R"({"name": "Arm", "active": false, "children": [{"name": "Hand"}]})");
  ASSERT_TRUE(Load(FullScene)) << log.AllErrors();
  SceneObject* goal = host->Find("Goal");
  ASSERT_NE(goal, nullptr);
  EXPECT_EQ(goal->Tag(), "Goal");
  EXPECT_EQ(goal->Layer(), 3);
  EXPECT_EQ(goal->Position(), Vec3(5, 0, 1));
  EXPECT_NEAR(goal->Rotation().AngleZ(), 90, 1e-4);
  EXPECT_EQ(goal->LocalScale(), Vec3(2, 2, 1));

  auto* s = host->Find("Setup")->GetComponent<Settings>();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->Enabled());
  EXPECT_TRUE(s->Flag);
  EXPECT_EQ(s->Count, -4);
  EXPECT_EQ(s->Birds, 12u);
  EXPECT_FLOAT_EQ(s->Speed, 2);
  EXPECT_EQ(s->Label, "hello");
  EXPECT_EQ(s->Offset, Vec2(1, 2));
  EXPECT_EQ(s->Where, Vec3(3, 4, 5));
  EXPECT_EQ(s->Tint, (Color{1, 0, 0.5f, 1}));
  EXPECT_EQ(s->Taste, Flavour::Sour);
  EXPECT_EQ(s->Numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s->Friend.Get(), goal);
  EXPECT_EQ(s->Aim.Get(), goal->GetComponent<Target>());

  SceneObject* arm = host->FindAny("Setup/Arm");
  ASSERT_NE(arm, nullptr) << "the included file's object sits where the include was";
  EXPECT_FALSE(arm->ActiveSelf());
  EXPECT_NE(arm->FindChild("Hand"), nullptr);

  SceneObject* ball = host->FindTemplate("Ball");
  ASSERT_NE(ball, nullptr);
  EXPECT_TRUE(ball->IsTemplate());
  EXPECT_FALSE(ball->ActiveInHierarchy());
  EXPECT_EQ(host->Find("Ball"), nullptr) << "templates are not part of the scene";
}

TEST_F(ContentTest, CopyOfATemplateCarriesSettingsAndInnerReferences) {
  dir.Write("parts/arm.json", R"({"name": "Arm"})");
  ASSERT_TRUE(Load(FullScene)) << log.AllErrors();
  SceneObject* ball = host->FindTemplate("Ball");
  ball->GetComponent<Settings>()->_state = 99;
  SceneObject* copy = host->Instantiate(*ball);
  EXPECT_EQ(copy->Name(), "Ball (copy)");
  EXPECT_FALSE(copy->ActiveSelf()) << "the copy starts in the template's own active state";
  EXPECT_FALSE(copy->IsTemplate());
  EXPECT_EQ(copy->Position(), Vec3(1, 2, 0));
  EXPECT_EQ(copy->Tag(), "Ball");

  auto* s = copy->GetComponent<Settings>();
  ASSERT_NE(s, nullptr);
  SceneObject* shadow = copy->FindChild("Shadow");
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(s->Friend.Get(), shadow) << "a reference inside the template follows the copy";
  ASSERT_EQ(s->Slots.size(), 1u);
  EXPECT_EQ(s->Slots[0].Item.Get(), shadow) << "also inside records";
  EXPECT_EQ(s->Slots[0].Count, 2);
  EXPECT_EQ(s->Aim.Get(), host->Find("Goal")->GetComponent<Target>()) << "outside references stay";
  EXPECT_EQ(s->Count, 7) << "unset settings keep their defaults";
  EXPECT_EQ(s->Label, "default");
  EXPECT_EQ(s->_state, 0) << "state that is not a setting is not copied";

  std::vector<SceneObject*> balls;
  host->FindAllWithTag("Ball", balls);
  EXPECT_TRUE(balls.empty()) << "an inactive copy is not found";
  copy->SetActive(true);
  host->FindAllWithTag("Ball", balls);
  EXPECT_EQ(balls, std::vector<SceneObject*>{copy});

  SceneObject* second = host->Instantiate(*copy);
  EXPECT_EQ(second->GetComponent<Settings>()->Friend.Get(), second->FindChild("Shadow")) << "copies of copies too";
}

struct BadCase {
  const char* name;
  const char* text;
  const char* expect;  // a piece of the one error line
};

TEST_F(ContentTest, MalformedFilesGiveOneErrorAndLoadNothing) {
  const BadCase cases[] = {
      {"not json", R"({"objects": [)", "not valid JSON"},
      {"top level", R"([1, 2])", "must hold an object"},
      {"unknown top key", R"({"object": []})", "unknown key 'object'"},
      {"no name", R"({"objects": [{"tag": "x"}]})", "needs a non-empty \"name\""},
      {"unknown object key", R"({"objects": [{"name": "A", "positon": [1, 2]}]})",
       "object 'A': unknown key 'positon'"},
      {"unknown component", R"({"objects": [{"name": "A", "children": [{"name": "B",
          "components": [{"type": "Helth"}]}]}]})",
       "object 'A/B': unknown component 'Helth'"},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "ContentTarget", "Hitz": 1}]}]})",
       "object 'A': ContentTarget: unknown field 'Hitz' (fields: Hits)"},
      {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "ContentSettings", "Speed": "fast"}]}]})",
       "field 'Speed': wrong type: expected a number, found a string"},
      {"out of range", R"({"objects": [{"name": "A", "components": [{"type": "ContentSettings", "Birds": -1}]}]})",
       "field 'Birds': value -1 is out of range"},
      {"fraction for an integer", R"({"objects": [{"name": "A", "components": [{"type": "ContentSettings", "Count": 1.5}]}]})",
       "field 'Count': wrong type: expected a whole number"},
      // Whole numbers too large for any integer: reported, never converted.
      {"whole number past every integer", R"({"objects": [{"name": "A", "components": [{"type": "ContentSettings",
          "Count": 99999999999999999999991}]}]})",
       "field 'Count': value 1e+23 is out of range"},
      {"unsigned past the signed range", R"({"objects": [{"name": "A", "components": [{"type": "ContentSettings",
          "Count": 18446744073709551615}]}]})",
       "field 'Count': value 1.84467e+19 is out of range"},
      {"bad enum", R"({"objects": [{"name": "A", "components": [{"type": "ContentSettings", "Taste": "Sweet"}]}]})",
       "unknown Flavour 'Sweet' (known: Plain, Spicy, Sour)"},
      {"bad record field", R"({"objects": [{"name": "A", "components": [{"type": "ContentSettings",
          "Slots": [{"Count": 1}, {"Itme": null}]}]}]})",
       "field 'Slots[1]': unknown field 'Itme'"},
      {"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "ContentSettings",
          "Friend": "Nowhere/Else"}]}]})",
       "object 'A' field 'ContentSettings.Friend': dangling reference: no object at 'Nowhere/Else'"},
      {"reference without the component", R"({"objects": [{"name": "A", "components": [{"type": "ContentSettings",
          "Aim": "A"}]}]})",
       "'A' has no ContentTarget component"},
      {"missing include", R"({"objects": [{"include": "nope.json"}]})", "cannot read included file"},
      {"include climbing out", R"({"objects": [{"include": "../../../../../../etc/hostname"}]})", "is outside"},
      {"absolute include", R"({"objects": [{"include": "/etc/hostname"}]})", "is outside"},
      {"number out of range", R"({"objects": [{"name": "A", "position": [1e999, 0]}]})", "not valid JSON"},
      {"persistent child", R"({"objects": [{"name": "A", "children": [{"name": "B", "persistent": true}]}]})",
       "only scene roots can be \"persistent\""},
  };
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Before"}]})", "before.json"));
  for (const BadCase& c : cases) {
    log.Clear();
    std::string file = std::string(c.name) + ".json";
    EXPECT_FALSE(Load(c.text, file)) << c.name;
    ASSERT_EQ(log.errors.size(), 1u) << c.name << "\n" << log.AllErrors();
    const std::string& line = log.errors[0];
    EXPECT_NE(line.find("SCENE: ["), std::string::npos) << line;
    EXPECT_NE(line.find(file), std::string::npos) << c.name << ": the line names the file: " << line;
    EXPECT_NE(line.find(c.expect), std::string::npos) << c.name << ": " << line;
    EXPECT_NE(host->Find("Before"), nullptr) << c.name << ": the scene before stays";
    EXPECT_EQ(host->Roots().size(), 1u) << c.name << ": nothing half-loaded";
  }
}

TEST_F(ContentTest, ErrorsInIncludedFilesNameThatFile) {
  dir.Write("parts/bad.json", R"({"name": "Arm", "components": [{"type": "Nope"}]})");
  EXPECT_FALSE(Load(R"({"objects": [{"name": "Body", "children": [{"include": "parts/bad.json"}]}]})"));
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("parts/bad.json] object 'Body/Arm': unknown component 'Nope'"), std::string::npos)
      << log.errors[0];
}

// An object read from a file of its own (a level) under an object of the running scene: its
// references reach inside it and into the scene, it keeps the digest an include would give,
// and a bad or refused file leaves the parent as it was.
TEST_F(ContentTest, AnObjectFileJoinsTheSceneUnderAParentOrNotAtAll) {
  const std::string level = R"({"name": "7", "tag": "Goal", "components": [
      {"type": "ContentSettings", "Friend": "Holder/7/Inner", "Aim": "Goal"}],
    "children": [{"name": "Inner", "tag": "Goal"}]})";
  const std::string file = dir.Write("mine/7.json", level);
  // The scene holds the same file at the same place: the one read later must reach its own inside.
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Goal", "components": [{"type": "ContentTarget"}]},
                                   {"name": "Holder", "children": [{"include": "mine/7.json"}]}]})")) << log.AllErrors();
  SceneObject* holder = host->Find("Holder");
  SceneObject* included = holder->Child(0);
  SceneObject* object = host->LoadObject(file, *holder, true);
  ASSERT_NE(object, nullptr) << log.AllErrors();
  EXPECT_EQ(object->Parent(), holder);
  EXPECT_FALSE(object->ActiveSelf()) << "asked to come in inactive";
  auto* s = object->GetComponent<Settings>();
  EXPECT_EQ(s->Friend.Get(), object->FindChild("Inner"));
  EXPECT_EQ(s->Aim.Get(), host->Find("Goal")->GetComponent<Target>());
  EXPECT_EQ(object->ContentDigest(), included->ContentDigest());
  EXPECT_EQ(included->GetComponent<Settings>()->Friend.Get(), included->FindChild("Inner"));
  EXPECT_EQ(object->SourceFile(), file);
  // Inactive objects are not found by tag; once switched on they are, tags and all.
  std::vector<SceneObject*> goals;
  object->SetActive(true);
  host->FindAllWithTag("Goal", goals);
  EXPECT_EQ(goals.size(), 4u);  // the included copy's two, and these two

  struct Case {
    std::string text, why;
  };
  const Host::ObjectCheck refuse = [](const SceneObject& o, std::string& why) {
    why = "no '" + o.Name() + "' wanted";
    return false;
  };
  for (const Case& c : {Case{"{", "not valid JSON"}, Case{R"({"name": "8", "persistent": true})", "only scene roots"},
                        Case{R"({"name": "8", "components": [{"type": "ContentSettings", "Friend": "Nowhere"}]})",
                             "dangling reference: no object at 'Nowhere'"},
                        Case{R"({"name": "8"})", "no '8' wanted"}}) {
    SCOPED_TRACE(c.text);
    log.Clear();
    EXPECT_EQ(host->LoadObjectText(c.text, "typed.json", *holder, false, refuse), nullptr);
    ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
    EXPECT_NE(log.errors[0].find("typed.json"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find(c.why), std::string::npos) << log.errors[0];
    EXPECT_EQ(holder->ChildCount(), 2u);
  }
}

class Changer : public Behaviour {
 public:
  static constexpr const char* ClassName = "ContentChanger";
  using Base = Behaviour;
  std::string next;
  bool sawOldSceneAfterRequest = false;
  void OnUpdate() override {
    if (next.empty()) return;
    Host::Current().LoadScene(std::exchange(next, {}));
    sawOldSceneAfterRequest = Host::Current().Find("Old") != nullptr;
  }
};

TEST_F(ContentTest, SceneChangeAskedInsideAFrameHappensAtItsEnd) {
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Old"}]})", "old.json"));
  SceneObject* keeper = host->CreateObject("Keeper");
  host->MarkPersistent(keeper);
  auto* changer = keeper->AddComponent<Changer>();
  changer->next = dir.Write("new.json", R"({"objects": [{"name": "New"}]})");
  int loaded = 0;
  host->SceneLoaded.Subscribe([&loaded] { ++loaded; });
  Frames(1);
  EXPECT_TRUE(changer->sawOldSceneAfterRequest);
  EXPECT_EQ(host->Find("Old"), nullptr);
  EXPECT_NE(host->Find("New"), nullptr);
  EXPECT_EQ(loaded, 1);
}
}  // namespace
