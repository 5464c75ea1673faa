#include "platform/core/SceneLoader.h"

#include <filesystem>
#include <string_view>
#include <vector>
#include <nlohmann/json.hpp>

#include "platform/core/ContentPath.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/core/PhysicalLimits.h"
#include "platform/core/TextFile.h"

namespace {
using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int MaxDepth = 64;         // nesting of objects, a guard against runaway files
constexpr int MaxIncludeDepth = 16;  // files including files
constexpr const char* TemplatePrefix = "template:";
// An object's place in its parent, held as the physical settings of components are.
constexpr Limit<float> PositionLimit{-PhysicalLimits::MaxCoordinate, PhysicalLimits::MaxCoordinate};
constexpr Limit<float> RotationLimit{-PhysicalLimits::MaxRotation, PhysicalLimits::MaxRotation};
constexpr Limit<float> ScaleLimit{-PhysicalLimits::MaxScale, PhysicalLimits::MaxScale};
using reflection_detail::WithinLimit;

// `why`: what is wrong with the text, "not valid JSON: ..." or how deep it nests.
bool Parse(const std::string& text, Json& out, std::string& why) {
  if (!JsonDepthAllowed(text, why)) return false;
  try {
    out = Json::parse(text);
    return true;
  } catch (const Json::exception& e) {  // parse errors, and numbers out of range ("1e999")
    why = std::string("not valid JSON: ") + e.what();
    return false;
  }
}

// FNV-1a, 64 bits: a content digest that needs no library and reads the same everywhere.
struct Fnv1a64 {
  uint64_t h = 0xcbf29ce484222325ULL;
  void Add(std::string_view text) {
    for (unsigned char c : text) {
      h ^= c;
      h *= 0x100000001b3ULL;
    }
  }
};

// The digest of the document's compact text (what `doc.dump()` writes), walked with a stack
// of its own rather than the call stack, so that no nesting can overflow it. Saved replays name
// their level by this value: it must stay the digest of exactly that text.
uint64_t ContentDigest(const Json& doc) {
  struct Open {
    const Json* node;
    Json::const_iterator next;
    bool first = true;
  };
  Fnv1a64 digest;
  std::vector<Open> open;
  auto enter = [&](const Json& node) {
    if (node.is_object() || node.is_array()) {
      digest.Add(node.is_object() ? "{" : "[");
      open.push_back({&node, node.begin()});
    } else {
      digest.Add(node.dump());  // a leaf: a string, number, boolean or null, as dump() writes it
    }
  };
  enter(doc);
  while (!open.empty()) {
    Open& top = open.back();
    if (top.next == top.node->end()) {
      digest.Add(top.node->is_object() ? "}" : "]");
      open.pop_back();
      continue;
    }
    if (!top.first) digest.Add(",");
    top.first = false;
    if (top.node->is_object()) {
      digest.Add(Json(top.next.key()).dump());
      digest.Add(":");
    }
    const Json& child = *top.next++;
    enter(child);  // may grow `open`: `top` is not used after this
  }
  return digest.h;
}
}  // namespace

class SceneLoader::Builder {
 public:
  // `host` null: the file is read with no scene around it (ReadObjectText).
  Builder(Host* host, std::string file) : _host(host) { _files.push_back(std::move(file)); }

  bool Build(const Json& doc, Host::StagedScene& out) {
    if (!doc.is_object()) return FailFile("the file must hold an object with \"templates\" and \"objects\"");
    // Checks the top-level keys before building anything, so a misspelt section is an error
    // instead of an empty scene.
    for (const auto& [key, value] : doc.items()) {
      if (key == "templates" || key == "objects") {
        if (!value.is_array()) return FailFile("\"" + key + "\" must be an array");
      } else if (key != "comment") {
        return FailFile("unknown key '" + key + "' (expected \"templates\", \"objects\")");
      }
    }
    if (auto it = doc.find("templates"); it != doc.end()) {
      for (const auto& node : *it) {
        auto t = BuildObject(node, nullptr, true, 0);
        if (!t) return false;
        out.templates.push_back(std::move(t));
      }
    }
    if (auto it = doc.find("objects"); it != doc.end()) {
      for (const auto& node : *it) {
        auto o = BuildObject(node, nullptr, false, 0);
        if (!o) return false;
        out.roots.push_back(std::move(o));
      }
    }
    // Lookup searches the staged roots and templates through this pointer, so it must be set
    // before ResolveRefs.
    _staged = &out;
    return ResolveRefs();
  }

  // One object entry, the whole document, as a child of `parent` (null: of no object, with no
  // scene around it).
  std::unique_ptr<SceneObject> BuildOne(const Json& doc, SceneObject* parent) {
    if (!doc.is_object() || doc.contains("include"))
      return FailFile("the file must hold one object entry"), nullptr;
    _alone = true;
    if (parent) _outside = parent->Path() + "/";
    auto obj = BuildObject(doc, parent, parent && parent->IsTemplate(), 0);
    if (!obj) return nullptr;
    _object = obj.get();
    if (!ResolveRefs()) return nullptr;
    obj->_sourceFile = fs::path(_files.front()).lexically_normal().string();
    obj->_contentDigest = ContentDigest(doc);
    return obj;
  }

  const std::string& Error() const { return _error; }

 private:
  bool FailFile(const std::string& what) {
    if (_error.empty()) _error = "SCENE: [" + _files.back() + "] " + what;
    return false;
  }
  bool FailAt(const std::string& path, const std::string& what) {
    if (_error.empty()) _error = "SCENE: [" + _files.back() + "] object '" + Shown(path) + "': " + what;
    return false;
  }
  // An object file is named in error lines by the path in the file, not by where the scene
  // puts it, so that its line is the same wherever it is read (the game, the editor).
  std::string Shown(const std::string& path) const {
    return !_outside.empty() && path.starts_with(_outside) ? path.substr(_outside.size()) : path;
  }

  static std::string PathOf(const SceneObject* parent, const std::string& name, bool isTemplate) {
    if (parent) return parent->Path() + "/" + name;
    return isTemplate ? TemplatePrefix + name : name;
  }

  // Reads an object entry; an entry {"include": "file.json"} stands for the object in that
  // file (relative to the including file).
  std::unique_ptr<SceneObject> BuildObject(const Json& node, SceneObject* parent, bool isTemplate, int depth) {
    std::string where = parent ? parent->Path() + "/?" : (isTemplate ? "template:?" : "?");
    if (depth > MaxDepth) return FailAt(where, "objects are nested too deeply"), nullptr;
    if (!node.is_object()) return FailAt(where, "an object entry must be a JSON object"), nullptr;
    if (auto inc = node.find("include"); inc != node.end()) return Include(node, *inc, parent, isTemplate, depth);

    auto nameIt = node.find("name");
    if (nameIt == node.end() || !nameIt->is_string() || nameIt->get_ref<const std::string&>().empty())
      return FailAt(where, "every object needs a non-empty \"name\""), nullptr;
    const std::string& name = nameIt->get_ref<const std::string&>();
    if (name.find('/') != std::string::npos) return FailAt(where, "a name may not contain '/': '" + name + "'"), nullptr;
    const std::string path = PathOf(parent, name, isTemplate);

    std::unique_ptr<SceneObject> obj(new SceneObject(name));
    obj->_parent = parent;
    obj->_isTemplate = isTemplate;
    LoadContext ctx;
    for (const auto& [key, value] : node.items()) {
      ContentValue v(&value);
      if (key == "name" || key == "comment" || key == "components" || key == "children") continue;
      if (key == "tag") {
        if (!value.is_string()) return FailAt(path, "\"tag\" must be a string"), nullptr;
        if (_host) obj->_tag = _host->TagId(value.get_ref<const std::string&>());
      } else if (key == "layer") {
        if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() > 31)
          return FailAt(path, "\"layer\" must be a whole number from 0 to 31"), nullptr;
        obj->_layer = value.get<int>();
      } else if (key == "active") {
        if (!value.is_boolean()) return FailAt(path, "\"active\" must be true or false"), nullptr;
        obj->_activeSelf = value.get<bool>();
      } else if (key == "persistent") {
        if (!value.is_boolean()) return FailAt(path, "\"persistent\" must be true or false"), nullptr;
        if (parent || isTemplate || _alone) return FailAt(path, "only scene roots can be \"persistent\""), nullptr;
        obj->_persistent = value.get<bool>();
      } else if (key == "position") {
        Vec3 p;
        if (!WithinLimit(v, PositionLimit, ctx) || !FieldTraits<Vec3>::Load(v, p, ctx))
          return FailAt(path, "\"position\": " + ctx.Error()), nullptr;
        obj->_localPosition = p;
      } else if (key == "rotation") {
        Vec3 e;
        if (!WithinLimit(v, RotationLimit, ctx)) {
          return FailAt(path, "\"rotation\": " + ctx.Error()), nullptr;
        } else if (value.is_number()) {
          e.z = value.get<float>();
        } else if (!FieldTraits<Vec3>::Load(v, e, ctx)) {
          return FailAt(path, "\"rotation\" (degrees, a number for z or [x, y, z]): " + ctx.Error()), nullptr;
        }
        obj->_localRotation = Quat::Euler(e);
      } else if (key == "scale") {
        Vec3 s{1, 1, 1};
        if (!WithinLimit(v, ScaleLimit, ctx)) {
          return FailAt(path, "\"scale\": " + ctx.Error()), nullptr;
        } else if (value.is_number()) {
          s = {value.get<float>(), value.get<float>(), 1};
        } else if (value.is_array() && value.size() == 2) {
          Vec2 xy;
          if (!FieldTraits<Vec2>::Load(v, xy, ctx)) return FailAt(path, "\"scale\": " + ctx.Error()), nullptr;
          s = {xy.x, xy.y, 1};
        } else if (!FieldTraits<Vec3>::Load(v, s, ctx)) {
          return FailAt(path, "\"scale\" (a number, [x, y] or [x, y, z]): " + ctx.Error()), nullptr;
        }
        obj->_localScale = s;
      } else {
        return FailAt(path, "unknown key '" + key +
                                "' (expected name, tag, layer, active, persistent, position, rotation, scale, "
                                "components, children, comment)"),
               nullptr;
      }
    }

    if (auto it = node.find("components"); it != node.end()) {
      if (!it->is_array()) return FailAt(path, "\"components\" must be an array"), nullptr;
      for (const auto& cnode : *it)
        if (!BuildComponent(cnode, *obj, path)) return nullptr;
      // Companions a class requires, when the file did not list them.
      for (size_t i = 0; i < obj->_components.size(); ++i) {
        for (const ClassInfo* required : obj->_components[i]->_class->Requires()) {
          if (obj->GetComponent(*required)) continue;
          if (!required->CanCreate()) return FailAt(path, "required component cannot be created"), nullptr;
          auto c = required->Create();
          c->_owner = obj.get();
          c->_class = required;
          obj->_components.push_back(std::move(c));
        }
      }
    }
    if (auto it = node.find("children"); it != node.end()) {
      if (!it->is_array()) return FailAt(path, "\"children\" must be an array"), nullptr;
      for (const auto& child : *it) {
        auto c = BuildObject(child, obj.get(), isTemplate, depth + 1);
        if (!c) return nullptr;
        obj->_children.push_back(std::move(c));
      }
    }
    return obj;
  }

  std::unique_ptr<SceneObject> Include(const Json& node, const Json& file, SceneObject* parent, bool isTemplate,
                                       int depth) {
    std::string where = parent ? parent->Path() + "/?" : "?";
    if (node.size() != 1) return FailAt(where, "an \"include\" entry has no other keys"), nullptr;
    if (!file.is_string()) return FailAt(where, "\"include\" must be a file name"), nullptr;
    if (static_cast<int>(_files.size()) > MaxIncludeDepth) return FailAt(where, "includes nest too deeply"), nullptr;
    if (!_host) {
      // With no scene to read it for, a part stands unread: its entry is checked, not its file.
      std::unique_ptr<SceneObject> part(new SceneObject(file.get<std::string>()));
      part->_parent = parent;
      part->_isTemplate = isTemplate;
      return part;
    }
    fs::path target = fs::path(file.get_ref<const std::string&>());
    if (target.is_relative()) target = fs::path(_files.back()).parent_path() / target;
    // Parts come from the content folder, or from the scene's own folder for a scene kept
    // elsewhere (tests, tools): never from anywhere a scene names.
    const fs::path top = fs::path(_files.front());
    const std::string& content = _host->Options().contentRoot;
    const fs::path root = ContentPath::Inside(content, top) ? fs::path(content) : top.parent_path();
    if (!ContentPath::Inside(root, target))
      return FailAt(where, "included file '" + target.string() + "' is outside " + root.string()), nullptr;
    std::string text, why;
    // The limit holds for the scene with all its parts: a part included a thousand times
    // counts a thousand times.
    const size_t left = TextFile::SceneLimit - std::min(_bytesRead, TextFile::SceneLimit);
    if (!TextFile::Read(target.string(), left, text, why))
      return FailAt(where, "cannot read included file '" + target.string() + "': it " + why +
                               (why.starts_with("is larger") ? " (for the scene with all its parts)" : "")),
             nullptr;
    _bytesRead += text.size();
    auto doc = std::make_unique<Json>();
    _files.push_back(target.string());
    if (!Parse(text, *doc, why)) {
      FailFile(why);
      return nullptr;
    }
    auto obj = BuildObject(*doc, parent, isTemplate, depth + 1);
    if (obj) {
      obj->_sourceFile = target.lexically_normal().string();
      obj->_sourceText = std::make_unique<const std::string>(std::move(text));
    }
    _docs.push_back(std::move(doc));
    if (obj) _files.pop_back();  // on failure the included file stays named in the error
    return obj;
  }

  bool BuildComponent(const Json& node, SceneObject& obj, const std::string& path) {
    if (!node.is_object()) return FailAt(path, "a component entry must be a JSON object");
    auto typeIt = node.find("type");
    if (typeIt == node.end() || !typeIt->is_string()) return FailAt(path, "a component needs a \"type\"");
    const std::string& type = typeIt->get_ref<const std::string&>();
    const ClassInfo* cls = ClassRegistry::Find(type);
    if (!cls) return FailAt(path, "unknown component '" + type + "'");
    if (!cls->CanCreate()) return FailAt(path, "component '" + type + "' cannot be created");
    auto c = cls->Create();
    c->_owner = &obj;
    c->_class = cls;
    LoadContext ctx;
    for (const auto& [key, value] : node.items()) {
      if (key == "type") continue;
      if (key == "enabled") {
        if (!value.is_boolean()) return FailAt(path, type + ": \"enabled\" must be true or false");
        if (!cls->IsA(ClassRegistry::Of<Behaviour>()) && !value.get<bool>())
          return FailAt(path, type + " has no enabled flag to switch off");
        c->_enabled = value.get<bool>();
        continue;
      }
      const ClassInfo* declaring = nullptr;
      const FieldInfo* field = cls->FindField(key, &declaring);
      if (!field) return FailAt(path, type + ": unknown field '" + key + "' (fields: " + cls->FieldNames() + ")");
      ctx.PushField(key);
      bool ok = field->Load(declaring->Cast(c.get()), ContentValue(&value), ctx);
      ctx.PopField();
      if (!ok) return FailAt(path, type + ": " + ctx.Error());
    }
    for (auto& p : ctx.PendingRefs()) {
      p.from = &obj;
      p.where = "[" + _files.back() + "] object '" + Shown(path) + "' field '" + type + "." + p.where + "'";
      _refs.push_back(std::move(p));
    }
    obj._components.push_back(std::move(c));
    return true;
  }

  SceneObject* Lookup(std::string_view path, const SceneObject* from) const {
    if (path.starts_with(UpPrefix)) return LookupFrom(path, from);
    if (_object) {
      // An object read on its own: itself and what is inside it by their full paths, else
      // whatever the scene has.
      const std::string own = _object->_parent->Path() + "/" + _object->Name();
      if (path == own) return _object;
      if (path.starts_with(own + "/")) return SceneObject::FindPath(_object->_children, path.substr(own.size() + 1), false);
      return _host->FindAny(path);
    }
    if (path.starts_with(TemplatePrefix)) {
      path.remove_prefix(std::string_view(TemplatePrefix).size());
      return SceneObject::FindPath(_staged->templates, path, false);
    }
    if (SceneObject* o = SceneObject::FindPath(_staged->roots, path, false)) return o;
    // Objects that survive from earlier scenes may be named too.
    SceneObject* o = _host->FindAny(path);
    return o && o->IsPersistent() ? o : nullptr;
  }

  // "../Name" is Name beside the object holding the reference, "../../Name" beside its
  // parent: a level's pieces name each other so, wherever the level is put. Never past the
  // object read on its own, nor past a root.
  static constexpr std::string_view UpPrefix = "../";
  SceneObject* LookupFrom(std::string_view path, const SceneObject* from) const {
    const SceneObject* at = from;
    while (at && path.starts_with(UpPrefix)) {
      at = at == _object ? nullptr : at->_parent;
      path.remove_prefix(UpPrefix.size());
    }
    if (!at || path.empty()) return nullptr;
    return SceneObject::FindPath(at->_children, path, false);
  }

  bool ResolveRefs() {
    if (!_host) return true;  // where a reference leads only a scene can tell
    for (const auto& r : _refs) {
      SceneObject* target = Lookup(r.path, r.from);
      std::string place = "SCENE: " + r.where + ": ";
      if (!target) {
        _error = place + "dangling reference: no object at '" + r.path + "'";
        return false;
      }
      Object* value = target;
      if (r.wanted) {
        Component* c = target->GetComponent(*r.wanted);
        if (!c) {
          _error = place + "'" + r.path + "' has no " + std::string(r.wanted->Name()) + " component";
          return false;
        }
        value = c;
      }
      r.assign(r.field, value);
    }
    return true;
  }

  Host* _host;
  std::vector<std::string> _files;  // the file being read, and the ones that included it
  std::vector<std::unique_ptr<Json>> _docs;
  std::vector<LoadContext::PendingRef> _refs;
  Host::StagedScene* _staged = nullptr;
  SceneObject* _object = nullptr;  // when one object is read on its own
  bool _alone = false;             // likewise, from the start
  std::string _outside;            // the path of the object it is read into, with a '/'
  // Not lowered when an include ends. The main file is not counted; it has the full limit to
  // itself.
  size_t _bytesRead = 0;  // of included parts
  std::string _error;
};

namespace {
// A scene file's text, or the one error line. Error texts carry names and keys from the file:
// their control bytes are escaped where the text is made, so it is one line wherever it goes.
bool ReadScene(const std::string& path, std::string& text, std::string& error) {
  std::string why;
  if (TextFile::Read(path, TextFile::SceneLimit, text, why)) return true;
  error = Log::Escaped("SCENE: [" + path + "] " + why);
  return false;
}

bool ParseScene(const std::string& text, const std::string& name, Json& doc, std::string& error) {
  std::string why;
  if (Parse(text, doc, why)) return true;
  error = Log::Escaped("SCENE: [" + name + "] " + why);
  return false;
}
}  // namespace

uint64_t SceneLoader::TextDigest(const std::string& text) {
  Json doc;
  std::string why;
  return Parse(text, doc, why) ? ContentDigest(doc) : 0;
}

bool SceneLoader::Load(Host& host, const std::string& path, Host::StagedScene& out, std::string& error) {
  std::string text;
  return ReadScene(path, text, error) && LoadText(host, text, path, out, error);
}

bool SceneLoader::LoadText(Host& host, const std::string& text, const std::string& name, Host::StagedScene& out,
                           std::string& error) {
  Json doc;
  if (!ParseScene(text, name, doc, error)) return false;
  Builder builder(&host, name);
  Host::StagedScene staged;
  staged.file = name;
  if (!builder.Build(doc, staged)) {
    error = Log::Escaped(builder.Error());
    return false;  // `staged` and everything in it goes away here, unseen by the scene
  }
  out = std::move(staged);
  return true;
}

bool SceneLoader::LoadObject(Host& host, const std::string& path, SceneObject& parent, std::unique_ptr<SceneObject>& out,
                             std::string& error) {
  std::string text;
  return ReadScene(path, text, error) && LoadObjectText(host, text, path, parent, out, error);
}

bool SceneLoader::LoadObjectText(Host& host, const std::string& text, const std::string& name, SceneObject& parent,
                                 std::unique_ptr<SceneObject>& out, std::string& error) {
  return ReadOne(&host, text, name, &parent, out, error);
}

bool SceneLoader::ReadObjectText(const std::string& text, const std::string& name, std::unique_ptr<SceneObject>& out,
                                 std::string& error) {
  return ReadOne(nullptr, text, name, nullptr, out, error);
}

bool SceneLoader::ReadOne(Host* host, const std::string& text, const std::string& name, SceneObject* parent,
                          std::unique_ptr<SceneObject>& out, std::string& error) {
  Json doc;
  if (!ParseScene(text, name, doc, error)) return false;
  Builder builder(host, name);
  std::unique_ptr<SceneObject> obj = builder.BuildOne(doc, parent);
  if (!obj) {
    error = Log::Escaped(builder.Error());
    return false;
  }
  out = std::move(obj);
  return true;
}
