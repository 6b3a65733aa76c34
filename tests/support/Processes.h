// Real processes for the tests that run the program: an Xvfb server of the
// test's own, the program under it, xdotool and screenshots.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Starts a process with this process's environment and `env` over it (the
// last entry of a key in `env` wins); stdout and stderr go to the given file
// (or are kept).
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
            const std::string& workdir = "", const std::string& outputFile = "");
// Waits up to timeoutMs for the process to end; its exit code, -signal when
// killed, or nothing if it is still running.
std::optional<int> WaitExit(pid_t pid, int timeoutMs);
// Ends a process by its id: SIGTERM, then SIGKILL if it does not go.
void Stop(pid_t pid);
// Runs a command to its end and returns its standard output.
std::string RunCapture(const std::vector<std::string>& argv,
                       const std::vector<std::string>& env = {});
// Runs a command in workdir (this process's own if empty) until it ends or
// timeoutMs has passed, when it is stopped: its exit code (as WaitExit gives
// it; nothing if it had to be stopped) and its standard output and error.
struct Finished {
  std::optional<int> exitCode;
  std::string output;
};
Finished RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                  const std::string& workdir = "", int timeoutMs = 20000);

// An X server of the test's own, on a display number it picks itself, and
// what the tests do on it. Stopped by its process id when it goes.
class XServer {
 public:
  virtual ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  // Empty when the server could not start.
  const std::string& Display() const { return display_; }
  // The server's process id, -1 when it could not start.
  pid_t Pid() const { return pid_; }
  std::vector<std::string> Env() const { return {"DISPLAY=" + display_}; }

  // xdotool with the given arguments on this display.
  void XDoTool(const std::vector<std::string>& args) const;
  // The whole screen as 8-bit RGB, row by row.
  struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t At(int x, int y) const {
      const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
      return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
    bool SavePng(const std::string& path) const;
  };
  Shot Screenshot() const;
  // Windows mapped on the screen (ids), as xdotool sees them.
  std::vector<std::string> VisibleWindows(const std::string& name = "") const;
  // What a window manager does when the user closes a window: a
  // WM_PROTOCOLS message with WM_DELETE_WINDOW to it.
  bool SendDeleteWindow(const std::string& windowId) const;
  // The screen's size as xrandr reports it now, like "1920x1080"; empty when
  // xrandr cannot tell.
  std::string ScreenSize() const;

 protected:
  XServer() = default;
  // Starts the server: argv with "{fd}" where the number of the pipe goes
  // on which it writes its display number once it is ready. Output goes to
  // `log` (or nowhere).
  void Start(std::vector<std::string> argv, const std::string& log = "");

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A virtual frame buffer with one screen of one mode.
class Xvfb : public XServer {
 public:
  // screen like "800x600x16".
  explicit Xvfb(const std::string& screen = "800x600x16");
};

// The CPU time this process has used, user and system, in seconds.
double OwnCpuSeconds();
// The CPU time another process has used so far, all its threads, user and
// system, in seconds, as /proc/<pid>/stat gives it (in clock ticks); 0 once
// it is gone.
double ProcessCpuSeconds(pid_t pid);

// The whole of a file, empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Polls cond every 20 ms up to timeoutMs.
bool WaitFor(int timeoutMs, const std::function<bool()>& cond);

}  // namespace testing_support
