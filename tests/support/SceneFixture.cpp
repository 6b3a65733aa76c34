/*
 * Builds the main window on synthetic pictures whose colours encode item and pattern, so that a
 * test can tell from a pixel what was drawn there. PatternColor encodes and SeenAt decodes, and
 * both depend on the same steps. WritePictureFolder turns an image list into bitmap files, and
 * Build makes their folder the current one while the window is constructed. The fixture's
 * constructor then takes references into that window.
 */
#include "support/SceneFixture.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "sprites/SpriteTables.h"
#include "support/BmpFixtures.h"

namespace testing_support {

namespace {

// Animations hold four patterns here, so that the 200 ms a pattern and the
// hold from 600 ms on can be seen; every other picture has its real size.
constexpr int kFixturePatterns = 4;

// Item in red, pattern in green, a fixed blue: red is never 0 and never full,
// so no colour meets black, white, lime or aqua.
constexpr int kRedStep = 8, kGreenStep = 4, kBlue = 0x40;

}  // namespace

// Item 2, pattern 1 gives red 24 and green 8. The steps are the ones 16-bit colour keeps, 8 for
// red and 4 for green, so neighbours stay distinct. Items above 30 or patterns above 62 would
// overflow the byte.
dx::TColor PatternColor(int item, int pattern) {
  return dx::RGB(uint8_t((item + 1) * kRedStep), uint8_t((pattern + 1) * kGreenStep), kBlue);
}

dx::TPicture MakeItemPicture(int item, int width, int height, int patternWidth, int patternHeight) {
  const int pw = patternWidth > 0 ? patternWidth : width;
  const int ph = patternHeight > 0 ? patternHeight : height;
  // Patterns are numbered row by row. In a 200 wide picture with 50 wide patterns there are 4
  // columns, so x = 120 in the top row is pattern 2. A pattern size of 0 makes the whole picture
  // one pattern.
  const int columns = width / pw;
  dx::TPicture p;
  p.Width = width;
  p.Height = height;
  p.Pixels.resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.Pixels[size_t(y) * size_t(width) + size_t(x)] =
          PatternColor(item, (y / ph) * columns + x / pw);
  return p;
}

dx::TDXImageList MakeSceneImages() {
  dx::TDXImageList images(sprites::kImageItemCount);
  for (int i = 0; i < sprites::kImageItemCount; ++i) {
    const sprites::ImageItemData& d = sprites::kImageItems[size_t(i)];
    dx::TPictureCollectionItem& item = images[i];
    item.PatternWidth = d.PatternWidth;
    item.PatternHeight = d.PatternHeight;
    item.Transparent = d.Transparent;
    item.TransparentColor = d.TransparentColor;
    const int width = d.PatternWidth > 0 ? d.PatternWidth * kFixturePatterns : d.PictureWidth;
    const int height = d.PatternHeight > 0 ? d.PatternHeight : d.PictureHeight;
    // The blank is painted black instead of a coded colour, so SeenAt reports its pixels as
    // nothing.
    if (i == sprites::kBlank) {
      item.Picture.Width = width;
      item.Picture.Height = height;
      item.Picture.Pixels.assign(size_t(width) * size_t(height), dx::clBlack);
    } else {
      item.Picture = MakeItemPicture(i, width, height, d.PatternWidth, d.PatternHeight);
    }
  }
  images.MakeDisplayCopies();
  return images;
}

const dx::TDXImageList& SharedSceneImages() {
  // Built on the first call and the same object ever after; Build recognises the shared list by
  // this address.
  static const dx::TDXImageList shared = MakeSceneImages();
  return shared;
}

Seen SeenAt(const dx::Surface16& surface, int x, int y) {
  const uint16_t v = surface.At(x, y);
  // Painted pixels are never 0, because their blue is not. Any other value is decoded as if
  // PatternColor had made it: red 3 and green 2 give 3 * 8 / 8 - 1 = item 2 and 2 * 4 / 4 - 1 =
  // pattern 1.
  if (v == 0) return {};
  const int red = v >> 11, green = (v >> 5) & 0x3F;
  // The 16-bit value keeps red / 8 and green / 4 exactly.
  return {red * 8 / kRedStep - 1, green * 4 / kGreenStep - 1};
}

std::ostream& operator<<(std::ostream& os, const Seen& seen) {
  if (seen.item < 0) return os << "nothing";
  return os << "item " << seen.item << " pattern " << seen.pattern;
}

void WritePictureFolder(const dx::TDXImageList& images, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "Data1");
  for (int i = 0; i < sprites::kImageItemCount; ++i) {
    const char* name = sprites::kImageItems[size_t(i)].File;
    if (name == nullptr) continue;
    // A converted item keeps its pixels in 16 bits only; widened back they
    // convert to the same 16-bit values again.
    const dx::TPictureCollectionItem& item = images[i];
    const dx::Surface16& converted = item.DisplaySurface();
    // A display surface of width 0 means the item was not converted, and its pixels are taken from
    // Picture.
    const bool wide = converted.Width() == 0;
    const int width = wide ? item.Picture.Width : converted.Width();
    const int height = wide ? item.Picture.Height : converted.Height();
    Bmp bmp;
    bmp.width = width;
    bmp.height = height;
    // Bitmap rows are padded to a multiple of 4 bytes: 50 pixels take 150 bytes, so the stride is
    // 152.
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    bmp.pixels.assign(stride * size_t(height), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const dx::TColor c = wide ? item.Picture.Pixels[size_t(y) * size_t(width) + size_t(x)]
                                  : dx::FromRGB565(converted.At(x, y));
        // Bitmap rows run from the bottom up, so picture row 0 goes into the last row.
        uint8_t* at = &bmp.pixels[size_t(height - 1 - y) * stride + size_t(x) * 3];
        at[0] = uint8_t(c);  // blue, green, red
        at[1] = uint8_t(c >> 8);
        at[2] = uint8_t(c >> 16);
      }
    std::string file = name;
    // A backslash is no path separator on this platform; unreplaced, it would become part of the
    // file name.
    std::replace(file.begin(), file.end(), '\\', '/');
    const std::vector<uint8_t> bytes = Encode(bmp);
    std::ofstream(folder / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
}

namespace {

// The shared list's pictures, written once a process.
const std::filesystem::path& SharedPictureFolder() {
  static const TempDir folder("scene-pictures");
  // The comma expression makes the writing part of a static's initialization, so it runs once,
  // after the folder exists.
  static const bool written = (WritePictureFolder(SharedSceneImages(), folder.Path()), true);
  (void)written;
  return folder.Path();
}

template <class Kind>
Kind& SpriteAt(dx::TDXSpriteEngine& engine, int i) {
  // A cast to a reference throws if the sprite is of another kind, so a changed creation order
  // fails in the constructor.
  return dynamic_cast<Kind&>(engine[i]);
}

}  // namespace

// Runs while `window` is being initialized, so the members it uses (app, display, text, clock,
// sound, ownFolder_) must stay declared before `window`.
std::unique_ptr<shell::TForm1> SceneFixture::Build(const dx::TDXImageList& imageList) {
  std::filesystem::path folder;
  // Compared by address: a list with equal contents still gets a folder of its own, kept as long
  // as the fixture.
  if (&imageList == &SharedSceneImages()) {
    folder = SharedPictureFolder();
  } else {
    ownFolder_ = std::make_unique<TempDir>("scene-pictures");
    folder = ownFolder_->Path();
    WritePictureFolder(imageList, folder);
  }
  auto device = std::make_unique<RecordingSoundDevice>();
  // The plain pointer is taken before ownership moves to the window, and is valid just as long as
  // the window keeps the device.
  sound = device.get();
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  auto built = std::make_unique<shell::TForm1>(
      shell::FormServices{app, display, text, clock, std::move(device)});
  std::filesystem::current_path(previous);
  // A message box during construction means that start-up failed somewhere; its text becomes the
  // test's error.
  if (!app.boxes.empty()) throw std::runtime_error(app.boxes.front());
  // The first show of the window.
  built->DXDraw1.Initialize();
  return built;
}

// The sprites in the order start-up creates them.
SceneFixture::SceneFixture(const dx::TDXImageList& imageList)
    : window(Build(imageList)),
      form(*window),
      state(form.Scene),
      images(form.DXImageList1),
      Timer1(form.Timer1),
      DXWaveList1(form.DXWaveList1),
      DXDraw1(form.DXDraw1),
      engine(form.DXSpriteEngine1),
      closes(app.terminations),
      cur(SpriteAt<sprites::TCur>(engine, 0)),
      play(SpriteAt<sprites::TPlay>(engine, 1)),
      thing(SpriteAt<sprites::TThing>(engine, 2)),
      door(SpriteAt<sprites::TDoor>(engine, 3)),
      menu(SpriteAt<sprites::TMenu>(engine, 4)),
      bag(SpriteAt<sprites::TBag>(engine, 5)) {}

}  // namespace testing_support
