#include "platform/httpd/ServiceAnswers.h"

nlohmann::json ServiceAnswers::DefaultConfig(const std::string& baseUrl) {
  return {{"mlg", true}, {"bannerUrl", baseUrl + "/banner"}};
}

nlohmann::json ServiceAnswers::DefaultBanner(const std::string& baseUrl) {
  return {{"name", "Pocket Castles"},
          {"iconUrl", baseUrl + "/icon.png"},
          {"packageId", "org.slingshot.pocketcastles"},
          {"rating", 4.5}};
}

bool ServiceAnswers::ReadBatch(const nlohmann::json& body, std::string& error) {
  if (body.is_object() && body.contains("batch") && body["batch"].is_string() && body.contains("events") &&
      body["events"].is_array())
    return true;
  error = "a batch needs a string 'batch' and an array 'events'";
  return false;
}

std::string ServiceAnswers::BaseUrl(const std::string& hostHeader) { return "http://" + hostHeader; }
