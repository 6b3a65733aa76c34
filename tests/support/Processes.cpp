#include "support/Processes.h"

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

std::vector<char*> CStrings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

std::vector<std::string> MergedEnv(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string kv = *e;
    const std::string key = kv.substr(0, kv.find('='));
    bool replaced = false;
    for (const auto& x : extra)
      if (x.substr(0, x.find('=')) == key) replaced = true;
    if (!replaced) env.push_back(kv);
  }
  env.insert(env.end(), extra.begin(), extra.end());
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
    if (!workdir.empty() && chdir(workdir.c_str()) != 0) _exit(126);
    if (!outputFile.empty()) {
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
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (!WaitExit(pid, 3000)) {
    kill(pid, SIGKILL);
    WaitExit(pid, 3000);
  }
}

std::string RunCapture(const std::vector<std::string>& argvIn,
                       const std::vector<std::string>& envIn) {
  return RunToEnd(argvIn, envIn).output;
}

Finished RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const std::string& workdir, int timeoutMs) {
  char path[] = "/tmp/scene-capture-XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  const pid_t pid = Spawn(argv, env, workdir, path);
  Finished finished{WaitExit(pid, timeoutMs), ""};
  if (!finished.exitCode) Stop(pid);
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::remove(path);
  finished.output = ss.str();
  return finished;
}

double OwnCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool WaitFor(int timeoutMs, const std::function<bool()>& cond) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return cond();
}

Xvfb::Xvfb(const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) return;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  pid_ = pid;
  std::string number;
  char c;
  // The server writes its display number once it is ready.
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty()) display_ = ":" + number;
}

Xvfb::~Xvfb() { Stop(pid_); }

void Xvfb::XDoTool(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  RunCapture(argv, Env());
}

Xvfb::Shot Xvfb::Screenshot() const {
  Shot shot;
  const std::string geometry = RunCapture({"xdpyinfo"}, Env());
  const auto at = geometry.find("dimensions:");
  if (at == std::string::npos) return shot;
  std::sscanf(geometry.c_str() + at, "dimensions: %dx%d", &shot.width, &shot.height);
  char path[] = "/tmp/scene-shot-XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  RunCapture({"import", "-window", "root", "-depth", "8", std::string("rgb:") + path}, Env());
  std::ifstream in(path, std::ios::binary);
  shot.rgb.assign(std::istreambuf_iterator<char>(in), {});
  std::remove(path);
  if (shot.rgb.size() != size_t(shot.width) * size_t(shot.height) * 3)
    shot.rgb.clear(), shot.width = shot.height = 0;
  return shot;
}

bool Xvfb::Shot::SavePng(const std::string& path) const {
  char raw[] = "/tmp/scene-raw-XXXXXX";
  const int fd = mkstemp(raw);
  if (fd < 0) return false;
  const ssize_t n = write(fd, rgb.data(), rgb.size());
  close(fd);
  if (n != ssize_t(rgb.size())) return false;
  RunCapture({"convert", "-size", std::to_string(width) + "x" + std::to_string(height), "-depth",
              "8", std::string("rgb:") + raw, path});
  std::remove(raw);
  return true;
}

std::vector<std::string> Xvfb::VisibleWindows(const std::string& name) const {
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
