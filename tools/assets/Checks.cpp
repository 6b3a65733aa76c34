/*
 * Checks the made pictures against the program's own tables and drawing rules, and the files on
 * disk against freshly made bytes. The screen checks build a SceneOfPictures, ask it for the
 * layers of each screen, stage and pattern, and use TopAt to find which picture shows at a pixel.
 * They identify pictures by item or by address, so every layer points back into the caller's
 * vector, which must stay unchanged meanwhile. Trouble is reported through Fail, with a message
 * naming the picture or place.
 */
#include "assets/Checks.h"

#include <algorithm>
#include <string>

#include "assets/Files.h"
#include "assets/Font.h"
#include "assets/Icons.h"
#include "assets/Layout.h"
#include "assets/Maths.h"
#include "assets/Png.h"
#include "assets/Sounds.h"
#include "platform/SpriteEngine.h"
#include "sprites/SceneSprites.h"

namespace assets {

// Fills the image list so that slot i holds item i, which Layers relies on to get from an image
// back to its item. Sizes and keys come from the item table, not from the pictures.
SceneOfPictures::SceneOfPictures(const std::vector<Picture>& pics) : pics_(pics) {
  const Image blank = BlankPicture();
  for (int i = 0; i < sprites::kImageItemCount; ++i) {
    const auto item = sprites::ImageItem(i);
    const sprites::ImageItemData& d = sprites::kImageItems[size_t(i)];
    const Image& img = item == sprites::kBlank ? blank : Find(pics, item).img;
    dx::TPictureCollectionItem& to = images_[i];
    to.Picture = {img.w, img.h, {}};
    for (Rgb p : img.px) to.Picture.Pixels.push_back(ToColor(p));
    to.Transparent = d.Transparent;
    to.TransparentColor = d.TransparentColor;
    to.PatternWidth = d.PatternWidth;
    to.PatternHeight = d.PatternHeight;
  }
  // Comes after the loop because the display copies are made from the pixels and keys set there;
  // TopAt reads those copies to decide what is transparent.
  images_.MakeDisplayCopies();
}

// The state is built afresh on each call, so no call depends on the one before. The layers point
// into images_ and pics_, not into the local engine, and so outlast it, but not this scene or the
// pictures.
std::vector<Layer> SceneOfPictures::Layers(int screen, int stage, int doorPattern, int mainPattern,
                                           bool popUp) {
  state_ = {};
  state_.ScreenNo = screen;
  state_.Stage = stage;
  state_.Ticks = popUp ? scene::kTicksPopUp : 0;
  state_.MouseX = -2 * kCursorSize;
  state_.MouseY = -2 * kCursorSize;
  dx::TDXSpriteEngine engine(this);
  const sprites::SceneSprites made = sprites::CreateSprites(engine, images_);
  sprites::MoveSprites(engine, 0);
  // The patterns are set between two moves of zero time: the first puts the sprites in the state
  // asked for, the second lets their own animation bring these values into range.
  made.Door.AnimPos = doorPattern;
  made.Play.AnimPos = mainPattern;
  sprites::MoveSprites(engine, 0);
  std::vector<dx::TSpriteLook> looks;
  engine.Look({kScreen.x0, kScreen.y0, kScreen.x1, kScreen.y1}, looks);
  std::vector<Layer> layers;
  for (const dx::TSpriteLook& look : looks) {
    if (look.Image == nullptr) continue;
    // The look holds only the address of an image, so its distance from the start of the list
    // gives the item number.
    const auto item = sprites::ImageItem(look.Image - images_.Items.data());
    if (item == sprites::kBlank) continue;
    layers.push_back(
        {&Find(pics_, item), look.Image, look.Pattern, look.Bounds.Left, look.Bounds.Top});
  }
  return layers;
}

// Walks from the topmost layer down and returns at the first pixel that is not keyed out, or null
// if there is none. Transparency is judged on the 16-bit display copy, but the colour handed back
// is the picture's own 8-bit one. The colour is left untouched when nothing is found.
const Picture* TopAt(const std::vector<Layer>& layers, int x, int y, Rgb* colour) {
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    const dx::TRect& pr = it->image->PatternRect(it->pattern);
    int lx = x - it->x, ly = y - it->y;
    if (lx < 0 || ly < 0 || lx >= pr.Width() || ly >= pr.Height()) continue;
    // From screen to strip: with patterns 100 wide side by side, a point 5 pixels into pattern 2
    // is read at column 205.
    const int px = pr.Left + lx, py = pr.Top + ly;
    if (it->image->Transparent && it->image->DisplaySurface().At(px, py) == it->image->ColorKey())
      continue;
    if (colour) *colour = it->pic->img.At(px, py);
    return it->pic;
  }
  return nullptr;
}

void CheckKey(const Picture& p) {
  if (!p.img.key) return;
  uint16_t key = To565(*p.img.key);
  for (int y = 0; y < p.img.h; ++y)
    for (int x = 0; x < p.img.w; ++x) {
      Rgb c = p.img.At(x, y);
      // Several 8-bit colours share one 16-bit value: with a black key, (1, 0, 0) also becomes 0
      // and would be left out when drawn.
      if (c != *p.img.key && To565(c) == key)
        Fail(p.name + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
             ") turns into the colour key in 16 bits");
    }
}

// A spot's own stage list narrows only the main scene, where an empty list means every stage. The
// title counts once, as stage 0, and the closing screen takes kClosingStages whatever the list
// says.
std::vector<Where> WhereRowCounts(const HotSpot& s) {
  std::vector<Where> w;
  std::vector<int> screens = s.screen == kAnyScreen ? std::vector<int>{kTitle, kMainScene, kClosing}
                                                    : std::vector<int>{s.screen};
  for (int screen : screens) {
    if (screen == kTitle) {
      w.push_back({kTitle, 0});
    } else if (screen == kClosing) {
      for (int stage : kClosingStages) w.push_back({kClosing, stage});
    } else {
      for (int stage = 0; stage < scene::kStageCount; ++stage)
        if (s.stages.empty() ||
            std::find(s.stages.begin(), s.stages.end(), stage) != s.stages.end())
          w.push_back({kMainScene, stage});
    }
  }
  return w;
}

void CheckHotSpots(const std::vector<Picture>& pics) {
  SceneOfPictures screens(pics);
  for (const HotSpot& s : kHotSpots) {
    Rect r = SpotPixels(s.row, 0, 0);
    // Only the right and top sides are cut to the screen, so that pixels beyond them do not count
    // in the share.
    r.x1 = std::min(r.x1, kScreen.x1);
    r.y0 = std::max(r.y0, kScreen.y0);
    for (Where w : WhereRowCounts(s))
      for (int dp = 0; dp < kDoorPatterns; ++dp)
        for (int mp = 0; mp < kMainPatterns; ++mp) {
          auto layers = screens.Layers(w.screen, w.stage, dp, mp, true);
          int own = 0, all = 0;
          for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
              const Picture* top = TopAt(layers, x, y);
              ++all;
              if (top && top->item == s.markedOn) ++own;
            }
          const Picture* centre = TopAt(layers, (r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
          // Whole numbers keep the three quarters exact: of 100 pixels, 75 pass (300 against 300)
          // and 74 fail (296 against 300).
          if (!centre || centre->item != s.markedOn || own * 4 < all * 3)
            Fail("hot spot row " + std::to_string(s.row) + " is not shown by " +
                 FileName(s.markedOn) + " on screen " + std::to_string(w.screen) + " stage " +
                 std::to_string(w.stage));
        }
  }
}

void CheckMainPictures(const std::vector<Picture>& pics) {
  // Stages can share a main picture, so each is listed once.
  std::vector<sprites::ImageItem> mains;
  for (sprites::ImageItem item : sprites::kPlayByStage)
    if (std::find(mains.begin(), mains.end(), item) == mains.end()) mains.push_back(item);
  for (sprites::ImageItem item : mains) {
    const Picture& m = Find(pics, item);
    const std::string name = m.name;
    for (int i = 0; i < m.Patterns(); ++i) {
      Rect pr = m.Pattern(i);
      int clear = 0, all = 0;
      for (int y = kDoorArea.y0; y < kDoorArea.y1; ++y)
        for (int x = kDoorArea.x0; x < kDoorArea.x1; ++x) {
          int lx = x - kMainArea.x0, ly = y - kMainArea.y0;
          // Rows of the door area above the main picture cannot be hidden by it and stay out of
          // the count.
          if (ly < 0) continue;
          ++all;
          clear += m.img.Clear(pr.x0 + lx, pr.y0 + ly);
        }
      // At least 85 in 100 pixels must be clear. The division in the message cannot be by zero,
      // since the test is false when nothing was counted.
      if (clear * 100 < all * 85)
        Fail(name + " hides too much of the door (" + std::to_string(clear * 100 / all) +
             "% clear)");
    }
  }
  struct PopUp {
    sprites::ImageItem popUp;
    int stage;
    Rect area;
  };
  SceneOfPictures screens(pics);
  for (PopUp pu : {PopUp{sprites::kPopUpStage1, scene::kStageDoorOpens, kB16Area},
                   PopUp{sprites::kPopUpStage7, scene::kStageRunOut, kB10Area}}) {
    // The door at its last pattern, as it stands when the pop-ups come.
    auto layers = screens.Layers(kMainScene, pu.stage, kDoorPatterns - 1, 0, true);
    const Picture& pop = Find(pics, pu.popUp);
    const Rect area = pu.area;
    for (int y = area.y0; y < area.y1; ++y)
      for (int x = area.x0; x < area.x1; ++x) {
        if (pop.img.Clear(x - area.x0, y - area.y0)) continue;
        // Comparing addresses works because Find and the layers both refer to elements of the same
        // vector.
        if (TopAt(layers, x, y) != &pop)
          Fail(FileName(sprites::kPlayByStage[size_t(pu.stage)]) + " covers " + pop.name + " at (" +
               std::to_string(x) + ", " + std::to_string(y) + ")");
      }
  }
}

void CheckThresholdPlate(const std::vector<Picture>& pics) {
  const Rect need{kThresholdInk.x0 - kPlateMargin, kThresholdInk.y0 - kPlateMargin,
                  kThresholdInk.x1 + kPlateMargin, kThresholdInk.y1 + kPlateMargin};
  // The face without its rounded corners, which lie at its left end.
  const int corner = 3;
  // The face reaches the screen's right edge because DrawPlate runs the plate past it, so no
  // border is taken off there.
  const Rect face{kPlateLeftMain + kPlateBorder + corner, kPlateTop + kPlateBorder, kScreen.x1,
                  kPlateBottom - kPlateBorder};
  if (need.x0 < face.x0 || need.y0 < face.y0 || need.x1 > face.x1 || need.y1 > face.y1)
    Fail("the threshold's plate does not hold its text with a margin");
  const Picture& fon3 = Find(pics, sprites::kFon3);
  const Picture& close = Find(pics, sprites::kClose);
  std::vector<Where> shown;
  for (int stage = 0; stage < scene::kStageCount; ++stage) shown.push_back({kMainScene, stage});
  for (int stage : kClosingStages) shown.push_back({kClosing, stage});
  SceneOfPictures screens(pics);
  for (Where w : shown)
    for (int dp = 0; dp < kDoorPatterns; ++dp)
      for (int mp = 0; mp < kMainPatterns; ++mp) {
        auto layers = screens.Layers(w.screen, w.stage, dp, mp, true);
        for (int y = need.y0; y < need.y1; ++y)
          for (int x = need.x0; x < need.x1; ++x) {
            Rgb c;
            const Picture* top = TopAt(layers, x, y, &c);
            // MakeClose copies its left columns from the room picture at the same screen position,
            // so equal colours mean the plate shows through unchanged. The colour is read only
            // when the close button is on top, and then TopAt has set it.
            if (top != &fon3 && !(top == &close && c == fon3.img.At(x, y)))
              Fail("the threshold's text would not lie on its plate at (" + std::to_string(x) +
                   ", " + std::to_string(y) + ") on screen " + std::to_string(w.screen) +
                   " stage " + std::to_string(w.stage));
          }
      }
}

void CheckSizes(const std::vector<Picture>& pics) {
  if (pics.size() != sprites::kImageItemCount - 1) Fail("expected nineteen pictures");
  for (int i = 0; i < sprites::kImageItemCount; ++i) {
    const auto item = sprites::ImageItem(i);
    const sprites::ImageItemData& want = sprites::kImageItems[size_t(i)];
    // An item without a file has its picture stored in the program, so there is nothing in the
    // vector to compare.
    if (want.File == nullptr) continue;
    const Picture& p = Find(pics, item);
    if (p.name != FileName(item) || p.img.w != want.PictureWidth || p.img.h != want.PictureHeight ||
        p.patW != want.PatternWidth || p.patH != want.PatternHeight ||
        p.img.key.has_value() != want.Transparent ||
        (want.Transparent && *p.img.key != KeyOf(item)))
      Fail(p.name + " has the wrong size, patterns or key");
  }
  for (sprites::ImageItem cursor : {sprites::kCursor, sprites::kCursorOver})
    if (Find(pics, cursor).img.Clear(0, 0))
      Fail(FileName(cursor) + ": the tip must be pixel (0, 0)");
}

void CheckPictures(const std::vector<Picture>& pics) {
  // Sizes come first, because the later checks read pixels at places worked out from the item
  // table and the layout, which fit only pictures of the right size.
  CheckSizes(pics);
  for (const Picture& p : pics) CheckKey(p);
  CheckHotSpots(pics);
  CheckMainPictures(pics);
  CheckThresholdPlate(pics);
}

namespace {

void SameAsMade(const std::string& path, const std::vector<uint8_t>& made) {
  if (ReadFile(path) != made) Fail(path + " is not byte for byte what this program makes");
}

}  // namespace

// The comparison holds only if the makers and encoders give the same bytes on each run; after a
// change to any of them that alters the output, the files must be written again.
void CheckFiles(const std::string& root) {
  for (int i = 0; i < scene::kWaveCount; ++i) {
    SoundReport report;
    SameAsMade(root + "/data/" + kSounds[i].name + ".wav", MakeSound(i, report));
  }
  // One set of pictures serves the checks, the file comparison and the icons drawn from it.
  const std::vector<Picture> pics = MakePictures();
  CheckPictures(pics);
  for (const Picture& p : pics) SameAsMade(root + "/Data1/" + p.name, EncodeBmp(p.img));
  SameAsMade(root + "/data/Blank.bmp", EncodeBmp(BlankPicture()));
  const std::vector<IconFile> icons = MakeIcons(pics);
  for (const IconFile& icon : icons) SameAsMade(root + "/" + icon.path, EncodePng(icon.img));
  SameAsMade(root + "/data/Icon.bmp", EncodeBmpWithAlpha(WindowIcon(icons).img));
  SameAsMade(root + "/data/Face.bmp", EncodeBmp(MakeFace()));
}

}  // namespace assets
