/*
 * Plays the program in scene coordinates on a screen of any size and checks the whole screen,
 * including the black border around the scene. A Placement says where the 800 by 600 scene lies,
 * an ExpectedScreen turns a composed frame into the pixels expected there, and Player compares
 * these with screenshots. Player remembers the mouse position and the threshold because both go
 * into the composed frames, so input that changes them has to be made known to it. The functions
 * at the end play through the stages and stop at the first view that does not appear.
 */
#include "e2e/Screens.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/Unit3.h"

namespace testing_support {

namespace {

// The first screen pixel that maps back onto scene pixel v.
int ToScreen(int v, int origin, int size, int scene) {
  // Rounds up, because rounding down can land on the pixel before. With 800 scene pixels on 1024,
  // pixel 101 falls at 129.28: 129 maps back to 100, while 130 maps back to 101.
  return origin + (v * size + scene - 1) / scene;
}

}  // namespace

Placement Placement::On(int screenWidth, int screenHeight) {
  const dx::TRect r = dx::TSceneView(800, 600, screenWidth, screenHeight).Shown();
  return {r.Left, r.Top, r.Width(), r.Height()};
}

ExpectedScreen::ExpectedScreen(const dx::Surface16& frame, const Placement& at) : at_(at) {
  std::vector<uint32_t> wide(size_t(800) * 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      wide[size_t(y) * 800 + size_t(x)] = dx::FromRGB565(frame.At(x, y));
  // At its own size the scene is taken over unscaled, so its pixels keep their exact 16-bit
  // values.
  if (at.w == 800 && at.h == 600) {
    pixels_ = std::move(wide);
    return;
  }
  pixels_.assign(size_t(at.w) * size_t(at.h), 0);
  dx::TScaler(800, 600, at.w, at.h)
      .Scale({0, 0, at.w, at.h}, wide.data(), 800, pixels_.data(), size_t(at.w));
}

ExpectedScreen::Difference ExpectedScreen::Differences(const XServer::Shot& shot, bool all) const {
  Difference d;
  if (shot.width < at_.x + at_.w || shot.height < at_.y + at_.h) {
    // -1 marks a screenshot too small to hold the scene, which is different from 0 for no
    // difference.
    d.count = -1;
    return d;
  }
  // One to one, a pixel is its 16-bit value (the screenshot's 8-bit channels
  // by their top bits, whatever the display's depth); scaled, on a display
  // of depth 24, all 24 bits of the blend.
  const bool unscaled = at_.w == 800 && at_.h == 600;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const bool inside = x >= at_.x && x < at_.x + at_.w && y >= at_.y && y < at_.y + at_.h;
      const uint32_t want =
          inside ? pixels_[size_t(y - at_.y) * size_t(at_.w) + size_t(x - at_.x)] : 0;
      const uint32_t got = shot.At(x, y);
      if (unscaled ? dx::ToRGB565(got) == dx::ToRGB565(want) : got == want) continue;
      // The first difference has to start the rectangle, since growing it from an empty one at the
      // origin would pull its corner to (0, 0). Right and bottom are exclusive: differences at
      // (10, 20) and (14, 18) give (10, 18)-(15, 21).
      if (d.count++ == 0) d.around = {x, y, x + 1, y + 1};
      d.around = {std::min(d.around.Left, x), std::min(d.around.Top, y),
                  std::max(d.around.Right, x + 1), std::max(d.around.Bottom, y + 1)};
      if (!all) return d;
    }
  return d;
}

XServer::Shot ExpectedScreen::AsShot(int width, int height) const {
  XServer::Shot shot;
  shot.width = width;
  shot.height = height;
  shot.rgb.assign(size_t(width) * size_t(height) * 3, 0);
  // What would fall beyond the right or bottom edge is left out, so a screenshot smaller than the
  // scene can still be given its expected picture.
  for (int y = 0; y < at_.h && at_.y + y < height; ++y)
    for (int x = 0; x < at_.w && at_.x + x < width; ++x) {
      const uint32_t p = pixels_[size_t(y) * size_t(at_.w) + size_t(x)];
      uint8_t* o = &shot.rgb[(size_t(at_.y + y) * size_t(width) + size_t(at_.x + x)) * 3];
      o[0] = uint8_t(p >> 16), o[1] = uint8_t(p >> 8), o[2] = uint8_t(p);
    }
  return shot;
}

int Player::ScreenX(int x) const { return ToScreen(x, at_.x, at_.w, 800); }
int Player::ScreenY(int y) const { return ToScreen(y, at_.y, at_.h, 600); }

void Player::MoveTo(int x, int y) {
  // The position is kept in scene pixels, as the composed frames need it, and only the move itself
  // uses screen pixels.
  x_ = x;
  y_ = y;
  p_.Move(ScreenX(x), ScreenY(y));
}

void Player::ClickAt(int x, int y) {
  x_ = x;
  y_ = y;
  p_.ClickAt(ScreenX(x), ScreenY(y));
}

bool Player::WaitForView(const std::string& name,
                         const std::function<void(scene::SceneState&)>& setup,
                         const std::vector<int>& frames, int timeoutMs) {
  const auto composed = ExpectedFrames(
      [&](shell::TForm1& f) {
        // The threshold is set before setup, which may therefore change it; the mouse is set
        // afterwards, so the position last sent to the program wins.
        f.Scene.Threshold = threshold_;
        setup(f.Scene);
        f.Scene.MouseX = x_;
        f.Scene.MouseY = y_;
      },
      frames);
  std::vector<ExpectedScreen> expected;
  for (const dx::Surface16& frame : composed) expected.emplace_back(frame, at_);
  XServer::Shot shot;
  const bool seen = WaitFor(timeoutMs, [&] {
    shot = p_.Shot();
    // One match is enough, because an animation may be at any of its patterns when the screenshot
    // is taken.
    return std::any_of(expected.begin(), expected.end(),
                       [&](const ExpectedScreen& e) { return e.Matches(shot); });
  });
  // Short waits fail silently, as they are single tries inside a loop such as MoveUntilSeen; only
  // a long one adds a test failure and saves pictures.
  if (!seen && timeoutMs >= 2000) {
    ExpectedScreen::Difference closest{-1, {}};
    // This needs at least one entry in frames.
    const ExpectedScreen* nearest = &expected[0];
    for (const ExpectedScreen& e : expected) {
      const auto d = e.Differences(shot, true);
      // A count of -1 stands for no result yet, so it gives way to the first candidate and never
      // replaces a real count.
      if (closest.count < 0 || (d.count >= 0 && d.count < closest.count)) closest = d, nearest = &e;
    }
    SaveShot(nearest->AsShot(shot.width, shot.height), name + "-expected");
    ADD_FAILURE() << name << " not shown: " << closest.count << " pixels differ in ("
                  << closest.around.Left << ", " << closest.around.Top << ")-("
                  << closest.around.Right << ", " << closest.around.Bottom << "); see "
                  << SaveShot(shot, name);
  }
  return seen;
}

bool Player::WaitForTitle(const std::string& name) {
  return MoveUntilSeen(name, 100, 100, [](scene::SceneState&) {});
}

bool Player::MoveUntilSeen(const std::string& name, int x, int y,
                           const std::function<void(scene::SceneState&)>& setup,
                           const std::vector<int>& frames) {
  // Fifteen tries of 600 ms make about nine seconds of repeated motion. The call after the loop
  // waits with the default timeout.
  for (int i = 0; i < 15; ++i) {
    MoveTo(x + 1, y);
    MoveTo(x, y);
    if (WaitForView(name, setup, frames, 600)) return true;
  }
  return WaitForView(name, setup, frames);
}

// The counts lie 12 or 13 frames apart, which at 16 ms a frame is about 200 ms. They fall near the
// middle of such spans, 7 frames at 112 ms and 19 at 304 ms, so that small timing errors do not
// pick a neighbouring pattern.
const std::vector<int> kSixPatterns{7, 19, 32, 44, 57, 69};

void InMainScene(scene::SceneState& s) { s.ScreenNo = scene::kMainScene; }

void InSoundStage(scene::SceneState& s) {
  InMainScene(s);
  s.Stage = scene::kStageSoundO, s.Ticks = 1;
}

// The clicks only work in this order, so each view is awaited before the next click.
bool PlayToSoundStage(Player& play, const std::string& name) {
  play.ClickAt(400, 500);
  if (!play.WaitForView(name + "-stage0", InMainScene)) return false;
  play.ClickAt(615, 555);
  // The pop-up comes at the second tick, which stops the stage timer; left
  // before that, the timer would go on counting in stage 2.
  if (!play.WaitForView(name + "-stage1-pop-up",
                        [](scene::SceneState& s) {
                          InMainScene(s);
                          s.Stage = scene::kStageDoorOpens, s.Ticks = scene::kTicksPopUp;
                        },
                        {100}))
    return false;
  // This is inside the pop-up, whose place is (550, 350).
  play.ClickAt(620, 390);
  if (!play.WaitForView(name + "-stage2",
                        [](scene::SceneState& s) { InMainScene(s), s.Stage = scene::kStageHub; },
                        {100}))
    return false;
  play.ClickAt(395, 200);
  return play.WaitForView(name + "-stage4", InSoundStage, kSixPatterns);
}

bool PlayToLastingSoundStage(Program& p, Player& play, const std::string& name) {
  constexpr int kPresses = (scene::kThresholdMax - scene::kStartThreshold) / scene::kThresholdStep;
  for (int i = 0; i < kPresses; ++i) p.Key("F1");
  // The keys change only the program; the player has to be told as well, or its composed frames
  // would still use the old threshold.
  play.SetThreshold(scene::kThresholdMax);
  return PlayToSoundStage(play, name);
}

}  // namespace testing_support
