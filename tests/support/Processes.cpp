/*
 * Starts child processes for the tests, collects their output and results, and drives an X server
 * with the help of command line tools. Spawn forks the child, WaitExit polls for its end and Stop
 * ends it; RunToEnd joins the three around a temporary output file, and RunCapture keeps just the
 * text. The XServer methods mostly run a tool with DISPLAY from Env() and parse its output, so
 * Start must have read the display number before them. SendDeleteWindow talks to the server
 * through Xlib instead.
 */
#include "support/Processes.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {

// The pointers lead into the strings of `v`, so `v` must outlive the result and stay unchanged
// while it is in use. The exec functions find the end of the list by the closing null.
std::vector<char*> CStrings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// This process's environment with `extra` over it; where `extra` names a
// key more than once, its last entry wins.
std::vector<std::string> MergedEnv(const std::vector<std::string>& extra) {
  const auto key = [](const std::string& kv) { return kv.substr(0, kv.find('=')); };
  const auto namedAfter = [&](size_t from, const std::string& k) {
    for (size_t i = from; i < extra.size(); ++i)
      if (key(extra[i]) == k) return true;
    return false;
  };
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e)
    if (!namedAfter(0, key(*e))) env.push_back(*e);
  // An entry is dropped if a later one has its key: A=1, B=2, A=3 leaves B=2, A=3.
  for (size_t i = 0; i < extra.size(); ++i)
    if (!namedAfter(i + 1, key(extra[i]))) env.push_back(extra[i]);
  return env;
}

}  // namespace

pid_t Spawn(const std::vector<std::string>& argvIn, const std::vector<std::string>& envIn,
            const std::string& workdir, const std::string& outputFile) {
  std::vector<std::string> argv = argvIn;
  std::vector<std::string> env = MergedEnv(envIn);
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    // _exit skips the exit handlers and stdio buffers copied from the parent. WaitExit then
    // reports 126 for a workdir that cannot be entered and 127 for a program that cannot be run.
    if (!workdir.empty() && chdir(workdir.c_str()) != 0) _exit(126);
    if (!outputFile.empty()) {
      // The chdir is already done, so a relative outputFile lands in workdir. If it cannot be
      // opened, the child runs on with the streams it inherited.
      const int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
      }
    }
    const int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    auto a = CStrings(argv);
    auto e = CStrings(env);
    execvpe(a[0], a.data(), e.data());
    _exit(127);
  }
  return pid;
}

// The child is checked before the clock, so even a timeout of 0 notices one that has already
// ended. Exit code 3 comes back as 3, a SIGKILL as -9. A result other than nothing from an ended
// child also reaps it, so its id must not be waited for again.
std::optional<int> WaitExit(pid_t pid, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      if (WIFSIGNALED(status)) return -WTERMSIG(status);
      return -1;
    }
    if (r < 0) return -1;
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void Stop(pid_t pid) {
  // For kill, 0 and negative ids mean whole groups of processes. An XServer that never started
  // passes its -1 here.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (!WaitExit(pid, 3000)) {
    kill(pid, SIGKILL);
    WaitExit(pid, 3000);
  }
}

// The exit code is dropped and the text includes standard error, so callers judge success by what
// they can parse. RunToEnd's default timeout applies.
std::string RunCapture(const std::vector<std::string>& argvIn,
                       const std::vector<std::string>& envIn) {
  return RunToEnd(argvIn, envIn).output;
}

Finished RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const std::string& workdir, int timeoutMs) {
  char path[] = "/tmp/scene-capture-XXXXXX";
  const int fd = mkstemp(path);
  // mkstemp is needed just for the unique name; the child opens the file again by its path.
  if (fd >= 0) close(fd);
  const pid_t pid = Spawn(argv, env, workdir, path);
  Finished finished{WaitExit(pid, timeoutMs), ""};
  // No exit code means the time ran out. The child is stopped before the file is read, so what it
  // wrote until then is still returned.
  if (!finished.exitCode) Stop(pid);
  finished.output = ReadFile(path);
  std::remove(path);
  return finished;
}

// Reads to the end of the stream instead of asking for a size, which also works for /proc files
// that report a size of 0.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

double OwnCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ProcessCpuSeconds(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // Fields after the command name, which may hold spaces: state is field 3,
  // utime and stime are fields 14 and 15.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  // Skips the parenthesis and the space after it, so the first word read is field 3, where the
  // loop starts counting.
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stod(field);
  return ticks / double(sysconf(_SC_CLK_TCK));
}

bool WaitFor(int timeoutMs, const std::function<bool()>& cond) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last check, for a condition that came true during the final sleep or a timeout of 0.
  return cond();
}

void XServer::Start(std::vector<std::string> argv, const std::string& log) {
  int fds[2];
  if (pipe(fds) != 0) return;
  // The number is filled in before the fork; the child inherits the same descriptor, and it stays
  // open across exec.
  for (std::string& a : argv)
    if (a == "{fd}") a = std::to_string(fds[1]);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const int devnull = open("/dev/null", O_RDWR);
    const int out = log.empty() ? devnull : open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (devnull >= 0) dup2(devnull, 0);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    // Its own process group, so that a signal meant for the test's group
    // (a terminal's Ctrl+C) does not reach it first.
    setpgid(0, 0);
    auto a = CStrings(argv);
    execvp(a[0], a.data());
    _exit(127);
  }
  // The parent must close its copy of the write end. Otherwise the read below would never see the
  // end of the pipe if the server died without writing a number.
  close(fds[1]);
  pid_ = pid;
  std::string number;
  char c;
  // The server writes its display number once it is ready.
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // A server that writes 99 gives ":99". With nothing read display_ stays empty, while pid_ is
  // kept so that the destructor can still stop and reap the child.
  if (!number.empty()) display_ = ":" + number;
}

XServer::~XServer() { Stop(pid_); }

Xvfb::Xvfb(const std::string& screen) {
  // With -displayfd the server picks a free display number and writes it to the pipe. -noreset
  // keeps it from resetting each time its last client leaves, as happens between one tool run and
  // the next.
  Start({"Xvfb", "-displayfd", "{fd}", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
}

std::string XServer::ScreenSize() const {
  const std::string out = RunCapture({"xrandr", "--current"}, Env());
  int w = 0, h = 0;
  const auto at = out.find("current ");
  // xrandr prints "current 800 x 600", which becomes "800x600".
  if (at == std::string::npos || std::sscanf(out.c_str() + at, "current %d x %d", &w, &h) != 2)
    return "";
  return std::to_string(w) + "x" + std::to_string(h);
}

void XServer::XDoTool(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  RunCapture(argv, Env());
}

XServer::Shot XServer::Screenshot() const {
  Shot shot;
  const std::string geometry = RunCapture({"xdpyinfo"}, Env());
  const auto at = geometry.find("dimensions:");
  if (at == std::string::npos) return shot;
  std::sscanf(geometry.c_str() + at, "dimensions: %dx%d", &shot.width, &shot.height);
  char path[] = "/tmp/scene-shot-XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  // The rgb: format has no header, just three bytes a pixel, so the size has to come from xdpyinfo
  // above.
  RunCapture({"import", "-window", "root", "-depth", "8", std::string("rgb:") + path}, Env());
  std::ifstream in(path, std::ios::binary);
  shot.rgb.assign(std::istreambuf_iterator<char>(in), {});
  std::remove(path);
  // An 800 by 600 screen must give 1440000 bytes. With any other count the shot becomes 0 by 0
  // without pixels, so width, height and rgb agree.
  if (shot.rgb.size() != size_t(shot.width) * size_t(shot.height) * 3)
    shot.rgb.clear(), shot.width = shot.height = 0;
  return shot;
}

bool XServer::Shot::SavePng(const std::string& path) const {
  char raw[] = "/tmp/scene-raw-XXXXXX";
  const int fd = mkstemp(raw);
  if (fd < 0) return false;
  const ssize_t n = write(fd, rgb.data(), rgb.size());
  close(fd);
  if (n != ssize_t(rgb.size())) return false;
  // Raw pixels carry no size or depth, so convert has to be told both.
  RunCapture({"convert", "-size", std::to_string(width) + "x" + std::to_string(height), "-depth",
              "8", std::string("rgb:") + raw, path});
  std::remove(raw);
  return true;
}

namespace {

// libX11 is loaded here, so that the tests need no X library at link time;
// its macros would clash with the test framework's names, so the one event
// is laid out as Xlib lays it out.
struct ClientMessageEvent {
  int type;
  unsigned long serial;
  int sendEvent;
  void* display;
  unsigned long window;
  unsigned long messageType;
  int format;
  long data[5];
};
// Xlib's own event union is padded to 24 longs, and XSendEvent takes a pointer to one, so the
// message needs the full size.
union AnyEvent {
  ClientMessageEvent client;
  long pad[24];
};
constexpr int kClientMessage = 33;

}  // namespace

bool XServer::SendDeleteWindow(const std::string& windowId) const {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (x11 == nullptr) return false;
  auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
  auto atom =
      reinterpret_cast<unsigned long (*)(void*, const char*, int)>(dlsym(x11, "XInternAtom"));
  auto send = reinterpret_cast<int (*)(void*, unsigned long, int, long, AnyEvent*)>(
      dlsym(x11, "XSendEvent"));
  auto sync = reinterpret_cast<int (*)(void*, int)>(dlsym(x11, "XSync"));
  auto close = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
  bool sent = false;
  if (open && atom && send && sync && close) {
    if (void* d = open(display_.c_str())) {
      AnyEvent e{};
      e.client.type = kClientMessage;
      // The id is read as decimal, the form in which VisibleWindows returns it.
      e.client.window = std::stoul(windowId);
      e.client.messageType = atom(d, "WM_PROTOCOLS", 0);
      e.client.format = 32;
      e.client.data[0] = long(atom(d, "WM_DELETE_WINDOW", 0));
      e.client.data[1] = 0;  // CurrentTime
      // With an event mask of 0 the server sends the event to the client that created the window.
      // The result does not tell whether that client acted on it.
      sent = send(d, e.client.window, 0, 0, &e) != 0;
      // Waits until the server has processed the request before the connection is closed.
      sync(d, 0);
      close(d);
    }
  }
  dlclose(x11);
  return sent;
}

std::vector<std::string> XServer::VisibleWindows(const std::string& name) const {
  std::vector<std::string> args{"xdotool", "search", "--onlyvisible"};
  if (!name.empty())
    args.insert(args.end(), {"--name", name});
  else
    args.insert(args.end(), {"--name", ""});
  std::istringstream in(RunCapture(args, Env()));
  std::vector<std::string> ids;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) ids.push_back(line);
  return ids;
}

}  // namespace testing_support
