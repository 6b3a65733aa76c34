// A folder of the test's own under /tmp, made when it is created and removed
// with all it holds when it goes, also when an assertion ends the test
// early. Header-only, so that every test binary can have it; CopyData1 needs
// the test binaries' SCENE_SOURCE_DIR.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testing_support {

class TempDir {
 public:
  // Named like /tmp/<prefix>-XXXXXX; Path() is empty when it could not be
  // made.
  explicit TempDir(const std::string& prefix = "scene") {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string String() const { return path_.string(); }
  bool Made() const { return !path_.empty(); }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Copies the repository's Data1 into `folder`, without the file named
// `leaveOut` when one is named.
inline void CopyData1(const std::filesystem::path& folder, const std::string& leaveOut = "") {
  std::filesystem::copy(std::filesystem::path(SCENE_SOURCE_DIR) / "Data1", folder / "Data1");
  if (!leaveOut.empty()) std::filesystem::remove(folder / "Data1" / leaveOut);
}

}  // namespace testing_support
