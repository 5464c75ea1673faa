#include "platform/sdk/ServicesConfig.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/JsonDepth.h"
#include "platform/core/TextFile.h"

namespace {
using nlohmann::json;

// Reads the members a section knows; an unknown one is most likely a typo, so it is an error.
template <class Readers>
bool ReadSection(const json& j, const std::string& where, const Readers& readers, std::string& error) {
  if (!j.is_object()) {
    error = where + ": must be an object";
    return false;
  }
  for (const auto& [key, value] : j.items()) {
    auto it = readers.find(key);
    if (it == readers.end()) {
      error = where + ": unknown member '" + key + "'";
      return false;
    }
    if (!it->second(value)) {
      error = where + "." + key + ": wrong type";
      return false;
    }
  }
  return true;
}

using Reader = std::function<bool(const json&)>;
// The reader holds a reference, so the field must outlive it. The comma expression assigns and
// then yields true.
Reader Text(std::string& field) {
  return [&field](const json& v) { return v.is_string() && (field = v.get<std::string>(), true); };
}
Reader Number(float& field) {
  // Zero is accepted; a negative number is refused and reported as "wrong type".
  return [&field](const json& v) { return v.is_number() && v.get<double>() >= 0 && (field = v.get<float>(), true); };
}
Reader Flag(bool& field) {
  return [&field](const json& v) { return v.is_boolean() && (field = v.get<bool>(), true); };
}
}  // namespace

bool ServicesConfig::Parse(const std::string& text, ServicesConfig& out, std::string& error) {
  if (!JsonDepthAllowed(text, error)) return false;
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not JSON";
    return false;
  }
  ServicesConfig c;
  std::map<std::string, Reader> store{{"gameId", Text(c.Store.GameId)}, {"pageUrl", Text(c.Store.PageUrl)}};
  std::map<std::string, Reader> ads{{"fill", Flag(c.Ads.Fill)},
                                    {"loadSeconds", Number(c.Ads.LoadSeconds)},
                                    {"closeAfterSeconds", Number(c.Ads.CloseAfterSeconds)},
                                    {"frequencyCap", Flag(c.Ads.FrequencyCap)}};
  std::string sectionError;
  std::map<std::string, Reader> top{
      {"remoteConfigUrl", Text(c.RemoteConfigUrl)},
      {"collectorUrl", Text(c.CollectorUrl)},
      {"scoreServer", Text(c.ScoreServer)},
      {"store", [&](const json& v) { return ReadSection(v, "store", store, sectionError); }},
      {"ads", [&](const json& v) { return ReadSection(v, "ads", ads, sectionError); }},
  };
  if (!ReadSection(j, "the configuration", top, error)) {
    if (!sectionError.empty()) error = sectionError;
    return false;
  }
  out = std::move(c);
  return true;
}

bool ServicesConfig::Load(const std::string& file, ServicesConfig& out, std::string& error) {
  std::string text, why;
  if (!TextFile::Read(file, TextFile::ConfigLimit, text, why)) {
    error = file + ": " + why;
    return false;
  }
  if (Parse(text, out, error)) return true;
  error = file + ": " + error;
  return false;
}
