// The frame loop allocates nothing once the first frame has been drawn: every
// frame composes into surfaces, runs and caches made before. Counted, not
// judged by eye: a global operator new of this binary and SDL's allocator
// (the text is rendered through SDL_ttf) count while a frame runs on this
// thread, and only then.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "shell/ShellFixture.h"

namespace {

thread_local bool tCounting = false;
thread_local long tAllocations = 0;

void* Allocate(std::size_t n) {
  if (tCounting) ++tAllocations;
  return std::malloc(n == 0 ? 1 : n);
}

// Out of line, so that the compiler does not pair the free() it would see
// in an inlined operator delete with operator new and call them mismatched.
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }

void* AllocateAligned(std::size_t n, std::align_val_t align) {
  if (tCounting) ++tAllocations;
  const std::size_t a = static_cast<std::size_t>(align);
  return std::aligned_alloc(a, (n + a - 1) / a * a);
}

// SDL's allocator, wrapped while a test of this file runs.
SDL_malloc_func gSdlMalloc = nullptr;
SDL_calloc_func gSdlCalloc = nullptr;
SDL_realloc_func gSdlRealloc = nullptr;
SDL_free_func gSdlFree = nullptr;

void* SDLCALL CountedSdlMalloc(size_t n) {
  if (tCounting) ++tAllocations;
  return gSdlMalloc(n);
}
void* SDLCALL CountedSdlCalloc(size_t n, size_t size) {
  if (tCounting) ++tAllocations;
  return gSdlCalloc(n, size);
}
void* SDLCALL CountedSdlRealloc(void* p, size_t n) {
  if (tCounting) ++tAllocations;
  return gSdlRealloc(p, n);
}

}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  if (void* p = AllocateAligned(n, a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
  if (void* p = AllocateAligned(n, a)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(n, a);
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }

namespace {

using namespace testing_support;

class FrameAllocation : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    SDL_GetMemoryFunctions(&gSdlMalloc, &gSdlCalloc, &gSdlRealloc, &gSdlFree);
    // The originals keep freeing what they handed out before.
    SDL_SetMemoryFunctions(CountedSdlMalloc, CountedSdlCalloc, CountedSdlRealloc, gSdlFree);
    CopyPictures();
    Build();
  }
  void TearDown() override {
    ShellTest::TearDown();
    SDL_SetMemoryFunctions(gSdlMalloc, gSdlCalloc, gSdlRealloc, gSdlFree);
  }

  // Allocations made by `frames` frames; nothing else is counted.
  long CountedFrames(int frames, int lagCount = 16) {
    tAllocations = 0;
    for (int i = 0; i < frames; ++i) {
      tCounting = true;
      Frame(lagCount);
      tCounting = false;
    }
    return tAllocations;
  }

  void Place(int screen, int stage, int ticks = 0) {
    form->Scene.ScreenNo = screen;
    form->Scene.Stage = stage;
    form->Scene.Ticks = ticks;
  }
  void Mouse(int x, int y) { form->DXDraw1MouseMove(0, x, y); }
  // Allocations made by one handler call.
  template <class F>
  long Counted(F&& handler) {
    tAllocations = 0;
    tCounting = true;
    handler();
    tCounting = false;
    return tAllocations;
  }
  // From the title into the main scene by a click on the start button, as
  // the user gets there; returns the click handler's allocations.
  long ClickStart() {
    PointAt(400, 500);
    return Counted([&] { Press(); });
  }
};

// What a step of the walk does before its frames run (outside the count).
struct Step {
  const char* name;
  int screen, stage, ticks;
  int mouseX, mouseY;
  int frames;
};

// Every screen and the stages whose pictures differ: animations running and
// ending, pop-ups shown and gone, the cursor on and off hot spots, pictures
// with fewer patterns than the animation position.
const Step kWalk[] = {
    {"TitleCursorOverStart", 0, 0, 0, 400, 500, 20},
    {"TitleCursorOverClose", 0, 0, 0, 780, 10, 20},
    {"Stage0", 1, 0, 0, 330, 215, 30},
    {"Stage1DoorAnimation", 1, 1, 0, 100, 100, 60},
    {"Stage1PopUp", 1, 1, -1, 620, 390, 20},
    {"Stage2", 1, 2, 0, 390, 200, 20},
    {"Stage4Animation", 1, 4, 0, 380, 400, 120},
    {"Stage5Animation", 1, 5, 0, 400, 230, 60},
    {"Stage6Animation", 1, 6, 0, 380, 390, 60},
    {"Stage7PopUp", 1, 7, 0, 500, 300, 20},
    {"Stage8DoorAnimation", 1, 8, 0, 10, 10, 60},
    {"ClosingScreen", 2, 9, 0, 350, 200, 60},
    {"BackToTitle", 0, 0, 0, 0, 0, 20},
};

TEST_F(FrameAllocation, NoFrameAllocatesAfterTheFirst) {
  // The first frame makes what the others reuse; the click that leaves the
  // title renders the threshold's text.
  Frame();
  ClickStart();
  ASSERT_EQ(form->Scene.ScreenNo, 1);
  for (const Step& s : kWalk) {
    Place(s.screen, s.stage, s.ticks);
    Mouse(s.mouseX, s.mouseY);
    EXPECT_EQ(CountedFrames(s.frames), 0) << s.name;
  }
}

// The threshold's text is rendered by the handlers that change it: the click
// that leaves the title and the keys F1 and F2. The frames after them draw
// what was rendered and allocate nothing, the first of them included. How
// many allocations a rendering makes is written out, since it belongs to
// SDL_ttf.
TEST_F(FrameAllocation, TextIsRenderedWhereItChangesNotInTheFrames) {
  Frame();
  const long click = ClickStart();
  RecordProperty("AllocationsOfTheClickThatShowsTheThreshold", std::to_string(click));
  std::printf("the click that leaves the title allocated %ld times\n", click);
  EXPECT_GT(click, 0) << "the text is rendered here";
  EXPECT_EQ(CountedFrames(10), 0) << "the first frames of the main scene";
  for (int key : {dx::VK_F1, dx::VK_F1, dx::VK_F2}) {
    const long changed = Counted([&] { Key(key); });
    RecordProperty("AllocationsOfKey" + std::to_string(key), std::to_string(changed));
    std::printf("key %d (threshold %d) allocated %ld times\n", key, form->Scene.Threshold, changed);
    EXPECT_GT(changed, 0) << "key " << key << " renders the new text";
    EXPECT_EQ(CountedFrames(10), 0) << "after key " << key;
  }
}

int* volatile gKept = nullptr;

// The counting itself: the program's own allocations and SDL's are seen.
TEST_F(FrameAllocation, BothAllocatorsAreCounted) {
  tAllocations = 0;
  tCounting = true;
  gKept = new int(7);
  const long afterNew = tAllocations;
  void* block = SDL_malloc(64);
  tCounting = false;
  delete gKept;
  SDL_free(block);
  EXPECT_EQ(afterNew, 1) << "operator new";
  EXPECT_EQ(tAllocations, 2) << "SDL_malloc";
}

}  // namespace
