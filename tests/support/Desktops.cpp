/*
 * Runs Xorg, Openbox and Weston as child processes for a test, each tied to the life of one
 * object. The constructors spawn the process, and those of Openbox and Weston then poll for an
 * outward sign that it is ready and keep the answer in running_. Without a display or a folder to
 * work in they return early, with pid_ at -1 and running_ false. Weston's environment lists hold
 * good only while its object lives, since they name its socket and folder.
 */
#include "support/Desktops.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Modelines of the usual timings at 60 Hz; the dummy driver offers its own
// list beside them, and these make sure the four are there.
constexpr const char* kXorgConfig = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 64000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
  Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
  Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
  Modeline "640x480" 25.18 640 656 752 800 480 490 492 525 -hsync -vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth DEPTH
  SubSection "Display"
    Depth DEPTH
    Modes "1920x1080" "1024x768" "800x600" "640x480"
    Virtual 1920 1080
  EndSubSection
EndSection
)";

}  // namespace

XorgDummy::XorgDummy(int depth) : made_("scene-xorg"), dir_(made_.String()) {
  if (dir_.empty()) return;
  std::string config = kXorgConfig;
  // DEPTH stands twice in the template, as the default depth and as the depth of the Display
  // subsection, and the two must agree for the modes to apply. The loop ends because the digits
  // put in never contain the word.
  for (size_t at; (at = config.find("DEPTH")) != std::string::npos;)
    config.replace(at, 5, std::to_string(depth));
  // The unnamed stream closes at the end of this statement, so the file is complete before Xorg
  // starts.
  std::ofstream(dir_ + "/xorg.conf") << config;
  fs::create_directory(dir_ + "/conf.d");
  // With -displayfd Xorg picks a free display number itself and reports it, so servers running
  // side by side do not clash.
  Start({"Xorg", "-noreset", "-nolisten", "tcp", "-novtswitch", "-keeptty", "-config",
         dir_ + "/xorg.conf", "-configdir", dir_ + "/conf.d", "-logfile", dir_ + "/Xorg.log",
         "-displayfd", "{fd}"},
        dir_ + "/stderr.log");
}

XorgDummy::~XorgDummy() = default;

std::string XorgDummy::Log() const { return ReadFile(dir_ + "/Xorg.log"); }

Openbox::Openbox(const XServer& x) {
  if (x.Display().empty()) return;
  std::vector<std::string> env = x.Env();
  pid_ = Spawn({"openbox", "--sm-disable"}, env, "", "/dev/null");
  // xprop prints "window id" only once the property is set; before that it reports that there is
  // none.
  running_ = WaitFor(5000, [&] {
    return RunCapture({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, env).find("window id") !=
           std::string::npos;
  });
}

Openbox::~Openbox() { Stop(pid_); }

Weston::Weston(int width, int height, bool xwayland)
    : x_(std::to_string(width) + "x" + std::to_string(height) + "x24"),
      made_("scene-weston"),
      runtime_(made_.String()),
      socket_("wayland-scene") {
  if (x_.Display().empty() || runtime_.empty()) return;
  chmod(runtime_.c_str(), 0700);
  // An idle time of 0 keeps Weston from blanking its output while a test sends no input.
  std::vector<std::string> argv{"weston",
                                "--backend=x11-backend.so",
                                "--use-pixman",
                                "--socket=" + socket_,
                                "--width=" + std::to_string(width),
                                "--height=" + std::to_string(height),
                                "--idle-time=0",
                                "--log=" + runtime_ + "/weston.log"};
  if (xwayland) argv.push_back("--xwayland");
  std::vector<std::string> env = x_.Env();
  env.push_back("XDG_RUNTIME_DIR=" + runtime_);
  // Blank, so that no compositor the test itself runs under is picked up.
  env.push_back("WAYLAND_DISPLAY=");
  pid_ = Spawn(argv, env, "", runtime_ + "/stderr.log");
  running_ = WaitFor(10000, [&] {
    if (!fs::exists(runtime_ + "/" + socket_)) return false;
    if (!xwayland) return true;
    const std::string log = Log();
    const std::string mark = "xserver listening on display ";
    const size_t at = log.find(mark);
    if (at == std::string::npos) return false;
    // From a line ending in "display :1" this keeps ":1", the form DISPLAY takes.
    xwaylandDisplay_ = log.substr(at + mark.size(), log.find('\n', at) - at - mark.size());
    return true;
  });
  if (!running_) return;
  // The desktop's background and panel come a moment after the socket.
  usleep(500000);
  // Weston's X11 backend moves its own pointer by the steps of the X
  // pointer, from wherever its own was; both are brought together at the
  // far corners of the output, where Weston's stops.
  x_.XDoTool({"mousemove", "--sync", std::to_string(width - 1), std::to_string(height - 1)});
  x_.XDoTool({"mousemove", "--sync", "0", "0"});
}

// The body runs before the members go, so Weston stops while its X server and folder still exist.
Weston::~Weston() { Stop(pid_); }

bool Weston::Alive() const {
  if (pid_ <= 0) return false;
  // Asked without reaping it, so that the destructor's Stop still finds it.
  siginfo_t info{};
  // With WNOHANG a child still running gives success and an si_pid of 0; any other si_pid means it
  // has exited.
  if (waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0)
    return false;
  const std::string path = runtime_ + "/" + socket_;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path needs room for its closing zero, so a length equal to the array is already too long.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A socket file can outlive its server, so only an accepted connection counts.
  const bool taken = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return taken;
}

std::vector<std::string> Weston::WaylandEnv() const {
  // The blank DISPLAY keeps a client from falling back to X; XWaylandEnv blanks WAYLAND_DISPLAY
  // for the opposite reason.
  return {"XDG_RUNTIME_DIR=" + runtime_, "WAYLAND_DISPLAY=" + socket_, "SDL_VIDEODRIVER=wayland",
          "DISPLAY="};
}

std::vector<std::string> Weston::XWaylandEnv() const {
  return {"XDG_RUNTIME_DIR=" + runtime_, "DISPLAY=" + xwaylandDisplay_, "WAYLAND_DISPLAY="};
}

std::string Weston::Log() const { return ReadFile(runtime_ + "/weston.log"); }

}  // namespace testing_support
