#pragma once
// The answers of the game's services that the local services server and the game's server
// give alike, in the wire formats of docs/services.md.
#include <string>

#include <nlohmann/json.hpp>

namespace ServiceAnswers {
// The remote settings handed out by default: the meme switch on, the banner on this server.
nlohmann::json DefaultConfig(const std::string& baseUrl);
// The banner's answer: a game of ours, its icon on this server.
nlohmann::json DefaultBanner(const std::string& baseUrl);
// An analytics batch's body is {"batch": ID, "events": [...]}; false with the reason otherwise.
bool ReadBatch(const nlohmann::json& body, std::string& error);
// "http://HOST" of a request's Host header: the address the client reached this server at.
std::string BaseUrl(const std::string& hostHeader);
}  // namespace ServiceAnswers
