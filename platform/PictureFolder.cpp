/*
 * Finds the folder that holds Data1 once per process and turns the table's backslashed names into
 * paths below it.
 */
#include "PictureFolder.h"

#include <algorithm>
#include <system_error>

namespace dx {

namespace fs = std::filesystem;

std::vector<fs::path> PictureRootCandidates(const fs::path& executable) {
  std::vector<fs::path> roots{fs::path()};
  if (executable.empty()) return roots;
  const fs::path folder = executable.parent_path();
  roots.push_back(folder);
  // For /opt/app/bin/game this gives /opt/app/share/project3.
  roots.push_back((folder / ".." / "share" / "project3").lexically_normal());
  return roots;
}

fs::path FindPictureRoot(const fs::path& workingDir, const fs::path& executable) {
  for (const fs::path& root : PictureRootCandidates(executable)) {
    // An absolute root replaces workingDir in the join, and an empty one leaves it as it is. With
    // the error code, a folder that cannot be examined counts as absent instead of throwing.
    std::error_code error;
    if (fs::is_directory(workingDir / root / "Data1", error)) return root;
  }
  return {};
}

fs::path ExecutablePath() {
  std::error_code error;
  fs::path path = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : path;
}

std::string PicturePath(const std::string& name) {
  static const fs::path root = [] {
    std::error_code error;
    return FindPictureRoot(fs::current_path(error), ExecutablePath());
  }();
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  return root.empty() ? path : (root / path).string();
}

}  // namespace dx
