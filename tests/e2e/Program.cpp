/*
 * Runs the built program as a child process on an X server, sends it mouse and key input, and
 * checks its screenshots against frames composed in memory. Both constructors lead to Start, which
 * sets the process id and the output file that the other methods work on. The waiting methods poll
 * until a condition holds or the time is up and return whether it held. Frames are compared as
 * 16-bit pixels, whatever colour depth the screenshot came in.
 */
#include "e2e/Program.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "shell/Unit3.h"
#include "support/MemoryForm.h"

namespace testing_support {

namespace fs = std::filesystem;

Program::Program(const std::string& screen, std::string workdir, std::vector<std::string> env,
                 std::vector<std::string> command)
    : own_(std::make_unique<Xvfb>(screen)), x_(own_.get()) {
  // Without a display nothing is started and pid_ stays -1, which the destructor and Signal check
  // for.
  if (x_->Display().empty()) return;
  // The test's own settings come last, so that they win over the server's.
  std::vector<std::string> all = x_->Env();
  all.insert(all.end(), env.begin(), env.end());
  Start(all, std::move(workdir), std::move(command));
}

// The server is only borrowed, so it has to outlive this object.
Program::Program(XServer& x, std::vector<std::string> env, std::string workdir,
                 std::vector<std::string> command)
    : x_(&x) {
  Start(std::move(env), std::move(workdir), std::move(command));
}

void Program::Start(std::vector<std::string> env, std::string workdir,
                    std::vector<std::string> command) {
  if (workdir.empty()) workdir = SCENE_SOURCE_DIR;
  if (command.empty()) command = {SCENE_PROGRAM};
  char pattern[] = "/tmp/scene-out-XXXXXX";
  // mkstemp replaces the X characters in pattern with a unique name and creates the file. The
  // descriptor is closed at once because Spawn is given the path.
  const int fd = mkstemp(pattern);
  if (fd >= 0) close(fd);
  output_ = pattern;
  // First, so that a driver in env wins.
  env.insert(env.begin(), "SDL_AUDIODRIVER=dummy");
  pid_ = Spawn(command, env, workdir, output_);
}

Program::~Program() {
  // The program is stopped here, before the members are destroyed, so a server held by own_ is
  // still running when its client ends.
  if (pid_ > 0 && !exited_) Stop(pid_);
  if (!output_.empty()) std::remove(output_.c_str());
}

std::string Program::Output() const { return ReadFile(output_); }

void Program::Signal(int sig) const {
  // Both checks matter: kill with -1 would signal every process the user may signal, and after an
  // exit has been collected the number may belong to another process.
  if (pid_ > 0 && !exited_) kill(pid_, sig);
}

double Program::CpuSeconds() const { return ProcessCpuSeconds(pid_); }

namespace {

// A figure of /proc/<pid>/status in kB, 0 where there is none.
long StatusKb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  // The colon keeps a field from matching a longer name that starts the same way. For "VmRSS:
  // 5120 kB", stol skips the blanks, stops at the unit and gives 5120.
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return 0;
}

}  // namespace

void Program::ClickAt(int x, int y) {
  Move(x, y);
  usleep(300000);
  Click();
}

long Program::RssKb() const { return StatusKb(pid_, "VmRSS"); }

long Program::PeakRssKb() const { return StatusKb(pid_, "VmHWM"); }

bool Program::DismissBox(const std::string& name, int timeoutMs) {
  return WaitFor(timeoutMs, [&] {
    // Looking before pressing means that no key is sent when the box has already gone, or was
    // never there.
    if (x_->VisibleWindows(name).empty()) return true;
    Key("Return");
    usleep(100000);
    return x_->VisibleWindows(name).empty();
  });
}

bool Program::WaitForWindow(const std::string& name, int timeoutMs) {
  // An ended program also ends the wait, so a crash at start-up fails at once instead of using up
  // the timeout. That is why Running is asked again below.
  const bool shown =
      WaitFor(timeoutMs, [&] { return !x_->VisibleWindows(name).empty() || !Running(); });
  if (!shown || !Running()) return false;
  // A few frames to settle the first picture.
  usleep(300000);
  return true;
}

bool Program::WaitForTitle(Xvfb::Shot* shot) {
  const dx::Surface16 expected = ExpectedFrame([](scene::SceneState& s) {
    s.MouseX = 100;
    s.MouseY = 100;
  });
  Xvfb::Shot last;
  // Just after the window is mapped and the display mode changed, the first
  // pointer motions can be lost; move again until the cursor is seen there.
  const bool ready = WaitFor(10000, [&] {
    Move(101, 100);
    // The step from 101 to 100 makes a real motion even if the pointer was already at the target.
    Move(100, 100);
    usleep(100000);
    last = Shot();
    // The width is checked first, so that a missing or narrow screenshot is not read out to column
    // 800.
    return last.width >= 800 && Differences(expected, last, {0, 0, 800, 600}) == 0;
  });
  if (shot != nullptr) *shot = last;
  return ready;
}

bool Program::WaitForShot(Xvfb::Shot& shot, const std::function<bool(const Xvfb::Shot&)>& matches,
                          int timeoutMs) {
  return WaitFor(timeoutMs, [&] {
    shot = Shot();
    return shot.width >= 800 && matches(shot);
  });
}

dx::Surface16 ExpectedFrame(const std::function<void(scene::SceneState&)>& setup, int frames) {
  return ExpectedFrames([&](shell::TForm1& form) { setup(form.Scene); }, {frames})[0];
}

std::vector<dx::Surface16> ExpectedFrames(const std::function<void(shell::TForm1&)>& setup,
                                          const std::vector<int>& after) {
  // A new MemoryForm is made for each call, so changes made by one setup do not reach the next.
  return MemoryForm(SCENE_SOURCE_DIR).Frames(setup, after);
}

int Differences(const dx::Surface16& frame, const Xvfb::Shot& shot, const dx::TRect& area) {
  int n = 0;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) {
      const uint32_t rgb = shot.At(x, y);
      // The screenshot is reduced to the frame's 16 bits, since the frame has no lower bits to
      // compare.
      const uint16_t p = dx::ToRGB565(rgb);
      if (p != frame.At(x, y)) ++n;
    }
  return n;
}

int Differences(const dx::Surface16& a, const dx::Surface16& b, const dx::TRect& area) {
  int n = 0;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) n += a.At(x, y) != b.At(x, y);
  return n;
}

dx::TRect CursorArea(int x, int y) {
  return {std::max(x, 0), std::max(y, 0), std::min(x + 32, 800), std::min(y + 32, 600)};
}

std::string WithoutFaceLine(const std::string& output) {
  const std::string line =
      "No \"MS Sans Serif\" face has the characters 0123456789%; the text is "
      "written in ";
  const size_t at = output.find(line);
  if (at == std::string::npos) return output;
  const size_t end = output.find('\n', at);
  // The line goes together with its newline. If it is the last one and has none, everything from
  // its start is dropped.
  return output.substr(0, at) + (end == std::string::npos ? "" : output.substr(end + 1));
}

std::string SaveShot(const Xvfb::Shot& shot, const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / "scene-shots";
  // The directory is shared between runs, and a shot with the same name replaces the earlier one.
  fs::create_directories(dir);
  const std::string path = (dir / (name + ".png")).string();
  shot.SavePng(path);
  return path;
}

}  // namespace testing_support
