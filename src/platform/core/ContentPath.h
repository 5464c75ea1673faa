#pragma once
// File names that come from content (sprites, sounds, included scene parts) stay inside the
// content folder: an absolute name elsewhere, or one that climbs out with "..", is refused, so
// a scene cannot make the game read arbitrary files.
#include <filesystem>
#include <string>

namespace ContentPath {
// Whether `path` lies inside the folder `root`, both taken where they really are: absolute,
// "." and ".." folded and symbolic links followed, so that a link inside the folder to a file
// elsewhere is outside it.
inline bool Inside(const std::filesystem::path& root, const std::filesystem::path& path) {
  if (path.empty()) return false;
  std::error_code ec;
  const auto real = [&ec](const std::filesystem::path& p) {
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(p), ec);
    return ec ? std::filesystem::absolute(p).lexically_normal() : resolved;
  };
  const std::filesystem::path base = real(root.empty() ? std::filesystem::current_path() : root);
  const std::filesystem::path rel = real(path).lexically_relative(base);
  return !rel.empty() && rel != "." && *rel.begin() != "..";
}

// `name` resolved under `root` (relative names) into `out`; false when it would leave `root`.
inline bool Resolve(const std::string& root, const std::string& name, std::string& out) {
  std::filesystem::path p(name);
  if (p.is_relative()) p = std::filesystem::path(root) / p;
  out = p.string();
  return Inside(root, p);
}
}  // namespace ContentPath
