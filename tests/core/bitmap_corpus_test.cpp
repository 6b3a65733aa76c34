// Replays the fuzzer's corpus (fuzz/corpus): every file either decodes to a
// whole picture or is refused with one of the reader's two messages. Under the
// sanitizer build this also shows that none of them reads or writes outside
// its buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BitmapCorpus, EveryFileDecodesOrIsRefused) {
  const fs::path dir = fs::path(SCENE_SOURCE_DIR) / "fuzz" / "corpus";
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  size_t files = 0, pictures = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    const std::vector<uint8_t> bytes = ReadAll(entry.path());
    // Any other exception escapes the test and fails it.
    try {
      const dx::TPicture p = dx::DecodeBitmap(bytes);
      ++pictures;
      EXPECT_GT(p.Width, 0);
      EXPECT_GT(p.Height, 0);
      EXPECT_EQ(p.Pixels.size(), size_t(p.Width) * size_t(p.Height));
    } catch (const dx::EReadError& e) {
      EXPECT_STREQ(e.what(), dx::kStreamReadError);
    } catch (const dx::EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), dx::kBitmapNotValid);
    }
  }
  EXPECT_GT(files, 0u);
  // A corpus of refusals only would not reach the pixel decoders.
  EXPECT_GT(pictures, 0u);
}

}  // namespace
