#pragma once
// Reads scene files (JSON) into objects that are not yet part of the scene. The whole file is
// checked before anything joins the scene: a bad file yields one error naming the file, the
// object path and what is wrong, and nothing of it is kept.
#include <memory>
#include <string>

#include "platform/core/Host.h"

class SceneLoader {
 public:
  // The content digest of a file's text (SceneObject::ContentDigest): 0 when it is no JSON.
  static uint64_t TextDigest(const std::string& text);
  // `path` is the file to read. On failure `error` holds the one log line to write.
  static bool Load(Host& host, const std::string& path, Host::StagedScene& out, std::string& error);
  // The same from text already in memory (fuzzers, tests); `name` stands for the file name.
  static bool LoadText(Host& host, const std::string& text, const std::string& name, Host::StagedScene& out,
                       std::string& error);
  // Reads a file that holds one object entry (a level file) into an object that will be a
  // child of `parent`, not yet part of the scene, with the same checks and error lines as a
  // scene, but for the object path in them, which is the path in the file ("1/Wood3"), not in
  // the scene. References resolve inside the object and to the objects of the scene. The object
  // keeps the file's name and digest (SceneObject::SourceFile, ContentDigest).
  static bool LoadObject(Host& host, const std::string& path, SceneObject& parent, std::unique_ptr<SceneObject>& out,
                         std::string& error);
  // The same from text; `name` stands for the file name.
  static bool LoadObjectText(Host& host, const std::string& text, const std::string& name, SceneObject& parent,
                             std::unique_ptr<SceneObject>& out, std::string& error);
  // Reads an object file as LoadObjectText does but with no scene around it, for a reader of
  // level files outside the game (the editor): the same keys, components and fields through
  // the same field tables, the same error line. What only a scene can answer is not checked:
  // references are left unset, included files unread, tags unregistered. `out` is the object
  // as read, to look at; it never joins a scene. The component classes must be registered.
  static bool ReadObjectText(const std::string& text, const std::string& name, std::unique_ptr<SceneObject>& out,
                             std::string& error);

 private:
  class Builder;
  // One object file, into `parent` of `host`'s scene, or with neither.
  static bool ReadOne(Host* host, const std::string& text, const std::string& name, SceneObject* parent,
                      std::unique_ptr<SceneObject>& out, std::string& error);
};
