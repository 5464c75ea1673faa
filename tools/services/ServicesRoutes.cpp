#include <chrono>

#include "platform/httpd/IconPng.h"
#include "platform/httpd/ServiceAnswers.h"
#include "tools/services/ServicesState.h"

namespace {
using nlohmann::json;
constexpr const char* JsonType = "application/json";

// Writes the faulty answer when the route is switched to one; a slow route waits and then
// answers normally.
bool ApplyFault(ServicesServer::Impl& s, const std::string& route, httplib::Response& res) {
  Fault f;
  {
    std::lock_guard lock(s.lock);
    auto it = s.faults.find(route);
    if (it == s.faults.end()) return false;
    f = it->second;
  }
  switch (f.Kind) {
    case FaultKind::None: return false;
    case FaultKind::Slow: std::this_thread::sleep_for(std::chrono::milliseconds(f.DelayMs)); return false;
    case FaultKind::HttpError:
      res.status = f.Status;
      res.set_content(R"({"error":"switched to fail"})", JsonType);
      return true;
    case FaultKind::BadJson: res.set_content("{\"name\": \"Pocket Cas", JsonType); return true;
    case FaultKind::JsonArray: res.set_content(R"(["name","iconUrl","packageId"])", JsonType); return true;
    case FaultKind::Oversized:
      res.set_content("{\"name\":\"" + std::string(4u << 20, 'x') + "\"}", JsonType);
      return true;
    case FaultKind::HugeImage: res.set_content(IconPng::ClaimingHuge(40000, 40000), "image/png"); return true;
    case FaultKind::Body: res.set_content(f.Body, JsonType); return true;
  }
  return false;
}

void Record(ServicesServer::Impl& s, const httplib::Request& req) {
  std::lock_guard lock(s.lock);
  s.requests.push_back({req.method, req.path, req.get_header_value("Content-Type"), req.body,
                        req.get_header_value("Idempotency-Key"), req.get_header_value("Authorization")});
}

// The body as a JSON object, or a 400 answer.
bool ReadObject(const httplib::Request& req, httplib::Response& res, json& out) {
  // With exceptions turned off, a syntax error gives a discarded value. That is not an object, so
  // it takes the same 400 path as an array or a number.
  out = json::parse(req.body, nullptr, false);
  if (out.is_object()) return true;
  res.status = 400;
  res.set_content(R"({"error":"the body must be a JSON object"})", JsonType);
  return false;
}

std::string Base(const httplib::Request& req) { return ServiceAnswers::BaseUrl(req.get_header_value("Host")); }
}  // namespace

bool ServicesRoutes::Faulted(ServicesServer::Impl& s, const std::string& route, const httplib::Request& req,
                             httplib::Response& res) {
  Record(s, req);
  return ApplyFault(s, route, res);
}

void ServicesRoutes::Install(ServicesServer& owner, httplib::Server& server) {
  ServicesServer::Impl& s = *owner._impl;
  InstallScores(owner, server);
  // Each handler: record, apply the route's fault, answer.
  auto route = [&s](const std::string& name, auto answer) {
    return [&s, name, answer](const httplib::Request& req, httplib::Response& res) {
      if (!Faulted(s, name, req, res)) answer(req, res);
    };
  };

  server.Get("/remote/v1/ping", route("ping", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"ok":true})", JsonType);
  }));
  server.Post("/remote/v1/init", route("init", [](const httplib::Request& req, httplib::Response& res) {
    json body;
    if (!ReadObject(req, res, body)) return;
    std::string env = body.value("environment", "");
    if (env != "production" && env != "development") {
      res.status = 404;
      res.set_content(json{{"error", "no environment '" + env + "'"}}.dump(), JsonType);
      return;
    }
    res.set_content(json{{"projectId", "slingshot-local"}, {"environment", env}}.dump(), JsonType);
  }));
  server.Post("/remote/v1/auth/anonymous", route("auth", [&s](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(s.lock);
    std::string n = std::to_string(++s.nextPlayer);
    std::string token = "token-" + n;
    s.tokens.insert(token);
    res.set_content(json{{"playerId", "player-" + n}, {"token", token}}.dump(), JsonType);
  }));
  server.Post("/remote/v1/config", route("config", [&s](const httplib::Request& req, httplib::Response& res) {
    std::string auth = req.get_header_value("Authorization");
    {
      std::lock_guard lock(s.lock);
      if (auth.rfind("Bearer ", 0) != 0 || !s.tokens.count(auth.substr(7))) {
        res.status = 401;
        res.set_content(R"({"error":"sign in first"})", JsonType);
        return;
      }
    }
    json body;
    if (!ReadObject(req, res, body)) return;
    json config;
    {
      std::lock_guard lock(s.lock);
      config = s.remoteConfig ? *s.remoteConfig : ServiceAnswers::DefaultConfig(Base(req));
    }
    res.set_content(json{{"config", config}}.dump(), JsonType);
  }));
  server.Post("/banner", route("banner", [&s](const httplib::Request& req, httplib::Response& res) {
    json banner;
    {
      std::lock_guard lock(s.lock);
      banner = s.banner ? *s.banner : ServiceAnswers::DefaultBanner(Base(req));
    }
    res.set_content(banner.dump(), JsonType);
  }));
  server.Get("/icon.png", route("icon", [](const httplib::Request&, httplib::Response& res) {
    static const std::string icon = IconPng::DrawIcon(64);
    res.set_content(icon, "image/png");
  }));
  server.Post("/collect", route("collect", [&s](const httplib::Request& req, httplib::Response& res) {
    json body;
    if (!ReadObject(req, res, body)) return;
    if (std::string why; !ServiceAnswers::ReadBatch(body, why)) {
      res.status = 400;
      res.set_content(json{{"error", why}}.dump(), JsonType);
      return;
    }
    std::lock_guard lock(s.lock);
    bool fresh = s.batches.insert(body["batch"].get<std::string>()).second;
    if (fresh)
      for (auto& e : body["events"]) s.collected.push_back(e);
    res.set_content(json{{"accepted", body["events"].size()}, {"duplicate", !fresh}}.dump(), JsonType);
  }));
}
