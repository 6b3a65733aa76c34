#include "support/SceneFixture.h"

#include "shell/FrameHandler.h"
#include "sprites/SpriteTables.h"

namespace testing_support {

namespace {

// Animations hold four patterns here, so that the 200 ms a pattern and the
// hold from 600 ms on can be seen; every other picture has its real size.
constexpr int kFixturePatterns = 4;

// Item in red, pattern in green, a fixed blue: red is never 0 and never full,
// so no colour meets black, white, lime or aqua.
constexpr int kRedStep = 8, kGreenStep = 4, kBlue = 0x40;

}  // namespace

dx::TColor PatternColor(int item, int pattern) {
  return dx::RGB(uint8_t((item + 1) * kRedStep), uint8_t((pattern + 1) * kGreenStep), kBlue);
}

dx::TPicture MakeItemPicture(int item, int width, int height, int patternWidth, int patternHeight) {
  const int pw = patternWidth > 0 ? patternWidth : width;
  const int ph = patternHeight > 0 ? patternHeight : height;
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
  static const dx::TDXImageList shared = MakeSceneImages();
  return shared;
}

Seen SeenAt(const dx::Surface16& surface, int x, int y) {
  const uint16_t v = surface.At(x, y);
  if (v == 0) return {};
  const int red = v >> 11, green = (v >> 5) & 0x3F;
  // The 16-bit value keeps red / 8 and green / 4 exactly.
  return {red * 8 / kRedStep - 1, green * 4 / kGreenStep - 1};
}

std::ostream& operator<<(std::ostream& os, const Seen& seen) {
  if (seen.item < 0) return os << "nothing";
  return os << "item " << seen.item << " pattern " << seen.pattern;
}

SceneFixture::SceneFixture(const dx::TDXImageList& imageList)
    : images(imageList),
      Timer1(clock),
      DXTimer1(frameClock),
      DXSound1(std::make_unique<RecordingSoundDevice>()),
      DXWaveList1(DXSound1),
      devices{DXWaveList1, Timer1, [this] { ++closes; }},
      DXDraw1(display, text),
      engine(this),
      created(sprites::CreateSprites(engine, images)),
      cur(created.Cur),
      play(created.Play),
      thing(created.Thing),
      door(created.Door),
      menu(created.Menu),
      bag(created.Bag) {
  sound = static_cast<RecordingSoundDevice*>(DXSound1.Device());
  waveFiles.reserve(3);  // the items keep views of these bytes
  for (const char* name : scene::kWaveNames) {
    waveFiles.push_back(MakeWaveFile());
    DXWaveList1.Items.emplace_back(name, waveFiles.back());
  }
  DXWaveList1.MakeBuffers();
  DXDraw1.Initialize();
  Timer1.Interval = 1000;
  Timer1.OnTimer = [this] { scene::Timer1Timer(state, devices); };
  DXTimer1.OnTimer = [this](int lag) { shell::RunFrame(DXDraw1, engine, state, lag); };
  DXTimer1.Activated();
  state.Threshold = scene::kStartThreshold;
  scene::ResetScene(state, DXWaveList1, Timer1);
}

}  // namespace testing_support
