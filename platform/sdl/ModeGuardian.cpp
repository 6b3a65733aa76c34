#include "platform/sdl/ModeGuardian.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace dx {

namespace {

// Messages from the program to the guardian, one byte each.
constexpr char kSave = 'S';  // note the desktop's configuration, then answer kSaved
constexpr char kSaved = 's';
constexpr char kChanged = 'C';   // note the configuration the program took
constexpr char kRestored = 'R';  // the program gave the desktop's back itself

struct CrtcState {
  RRCrtc crtc = 0;
  RRMode mode = 0;
  int x = 0, y = 0;
  Rotation rotation = RR_Rotate_0;
  std::vector<RROutput> outputs;
  bool operator==(const CrtcState&) const = default;
};

struct ScreenState {
  int width = 0, height = 0, mmWidth = 0, mmHeight = 0;
  std::vector<CrtcState> crtcs;
  bool SameSize(const ScreenState& o) const { return width == o.width && height == o.height; }
};

int IgnoreError(Display*, XErrorEvent*) { return 0; }

bool ReadState(Display* d, ScreenState& state) {
  const Window root = DefaultRootWindow(d);
  XRRScreenResources* res = XRRGetScreenResourcesCurrent(d, root);
  if (res == nullptr) return false;
  state = {};
  state.width = DisplayWidth(d, DefaultScreen(d));
  state.height = DisplayHeight(d, DefaultScreen(d));
  state.mmWidth = DisplayWidthMM(d, DefaultScreen(d));
  state.mmHeight = DisplayHeightMM(d, DefaultScreen(d));
  for (int i = 0; i < res->ncrtc; ++i) {
    XRRCrtcInfo* info = XRRGetCrtcInfo(d, res, res->crtcs[i]);
    if (info == nullptr) continue;
    CrtcState c;
    c.crtc = res->crtcs[i];
    c.mode = info->mode;
    c.x = info->x;
    c.y = info->y;
    c.rotation = info->rotation;
    c.outputs.assign(info->outputs, info->outputs + info->noutput);
    state.crtcs.push_back(c);
    XRRFreeCrtcInfo(info);
  }
  XRRFreeScreenResources(res);
  return true;
}

const CrtcState* Find(const ScreenState& s, RRCrtc crtc) {
  for (const CrtcState& c : s.crtcs)
    if (c.crtc == crtc) return &c;
  return nullptr;
}

// Gives back what the program changed and nobody changed after it.
void GiveBack(const ScreenState& desktop, const ScreenState& taken) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return;
  XSetErrorHandler(IgnoreError);
  ScreenState now;
  if (!ReadState(d, now)) {
    XCloseDisplay(d);
    return;
  }
  std::vector<const CrtcState*> back;
  for (const CrtcState& was : desktop.crtcs) {
    const CrtcState* left = Find(taken, was.crtc);
    const CrtcState* current = Find(now, was.crtc);
    if (left != nullptr && current != nullptr && *current == *left && !(*left == was))
      back.push_back(&was);
  }
  const bool size = now.SameSize(taken) && !taken.SameSize(desktop);
  if (back.empty() && !size) {
    XCloseDisplay(d);
    return;
  }
  const Window root = DefaultRootWindow(d);
  XGrabServer(d);
  XRRScreenResources* res = XRRGetScreenResourcesCurrent(d, root);
  // The screen must hold every CRTC at each step: first as large as both
  // sizes, then the CRTCs, then the desktop's own size.
  if (size)
    XRRSetScreenSize(d, root, std::max(now.width, desktop.width),
                     std::max(now.height, desktop.height), std::max(now.mmWidth, desktop.mmWidth),
                     std::max(now.mmHeight, desktop.mmHeight));
  if (res != nullptr) {
    for (const CrtcState* c : back) {
      std::vector<RROutput> outputs = c->outputs;
      XRRSetCrtcConfig(d, res, c->crtc, CurrentTime, c->x, c->y, c->mode, c->rotation,
                       outputs.data(), int(outputs.size()));
    }
    XRRFreeScreenResources(res);
  }
  if (size)
    XRRSetScreenSize(d, root, desktop.width, desktop.height, desktop.mmWidth, desktop.mmHeight);
  XUngrabServer(d);
  XSync(d, False);
  XCloseDisplay(d);
}

bool Note(ScreenState& state) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return false;
  XSetErrorHandler(IgnoreError);
  const bool read = ReadState(d, state);
  XCloseDisplay(d);
  return read;
}

[[noreturn]] void Guard(int socket) {
  // Out of the program's process group and terminal: a group kill
  // (kill -9 -PGID) or the terminal's hangup ends the program and leaves the
  // guardian to give the mode back. Signals sent to the guardian itself must
  // not end it before the program has gone either; it ends when the socket
  // closes.
  setsid();
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) signal(sig, SIG_IGN);
  // Standard input and output are no business of the guardian's; with them
  // open (OpenStandardDescriptors), the socket is never one of them.
  if (socket <= 2) {
    const int above = fcntl(socket, F_DUPFD_CLOEXEC, 3);
    if (above < 0) _exit(0);
    socket = above;
  }
  const int devnull = open("/dev/null", O_RDWR);
  if (devnull >= 0) {
    dup2(devnull, 0);
    dup2(devnull, 1);
    close(devnull);
  }
  ScreenState desktop, taken;
  bool saved = false, changed = false;
  for (;;) {
    char m = 0;
    const ssize_t n = read(socket, &m, 1);
    if (n == 1) {
      if (m == kSave) {
        saved = Note(desktop);
        changed = false;
        const char answer = kSaved;
        (void)!write(socket, &answer, 1);
      } else if (m == kChanged) {
        changed = saved && Note(taken);
      } else if (m == kRestored) {
        changed = false;
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  if (changed) GiveBack(desktop, taken);
  _exit(0);
}

}  // namespace

void OpenStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free descriptor, which is this one.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

DisplayModeGuardian::DisplayModeGuardian() {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pair[0]);
    Guard(pair[1]);
  }
  close(pair[1]);
  if (pid < 0) {
    close(pair[0]);
    return;
  }
  socket_ = pair[0];
}

DisplayModeGuardian::~DisplayModeGuardian() {
  if (socket_ >= 0) close(socket_);
}

void DisplayModeGuardian::Send(char message) {
  if (socket_ < 0) return;
  if (send(socket_, &message, 1, MSG_NOSIGNAL) != 1) {
    close(socket_);
    socket_ = -1;
  }
}

void DisplayModeGuardian::BeforeModeChange() {
  // While the program holds a mode of its own, the desktop's was noted when
  // it took it; a further change starts from the program's mode, not the
  // desktop's.
  if (holding_ || socket_ < 0) return;
  Send(kSave);
  pollfd answer{socket_, POLLIN, 0};
  char m = 0;
  if (socket_ >= 0 && poll(&answer, 1, 1000) == 1) (void)!recv(socket_, &m, 1, 0);
}

void DisplayModeGuardian::ModeChanged() {
  holding_ = true;
  Send(kChanged);
}

void DisplayModeGuardian::ModeRestored() {
  holding_ = false;
  Send(kRestored);
}

}  // namespace dx
