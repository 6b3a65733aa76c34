#include "platform/sdl/SceneInstance.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/SdlVideo.h"

namespace dx {

namespace {

Display* AsDisplay(void* d) { return static_cast<Display*>(d); }

// The process id a window carries in _NET_WM_PID (SDL sets it on its
// windows, the claim on its owner window); 0 where it carries none.
long PidOf(Display* d, Window w) {
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && format == 32 && count == 1)
    pid = *reinterpret_cast<long*>(data);
  if (data != nullptr) XFree(data);
  return pid;
}

// The largest window of the process but `claim` (the claim's own): its main
// window rather than a box of it. It may be iconified (SDL iconifies a full-
// screen window that loses the focus under a window manager), so unmapped
// windows count too. Top-level windows are children of the root or, under a
// window manager, of the manager's frames.
Window MainWindowOf(Display* d, Window parent, long pid, Window claim, int depth, long& bestArea) {
  Window best = None;
  Window root = None, up = None, *children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(d, parent, &root, &up, &children, &n) == 0) return None;
  for (unsigned int i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (children[i] == claim || XGetWindowAttributes(d, children[i], &a) == 0 ||
        a.c_class != InputOutput)
      continue;
    const long area = long(a.width) * long(a.height);
    if (PidOf(d, children[i]) == pid) {
      if (area > bestArea) {
        best = children[i];
        bestArea = area;
      }
    } else if (depth > 0) {
      if (const Window w = MainWindowOf(d, children[i], pid, claim, depth - 1, bestArea); w != None)
        best = w;
    }
  }
  if (children != nullptr) XFree(children);
  return best;
}

// Asks the window manager, where there is one, to activate the window (which
// also restores it from an icon), and maps, raises and focuses it directly
// where there is none.
void BringToFront(Display* d, Window w) {
  const Window root = DefaultRootWindow(d);
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool manager = check != None &&
                       XGetWindowProperty(d, root, check, 0, 1, False, XA_WINDOW, &type, &format,
                                          &count, &after, &data) == Success &&
                       count == 1;
  if (data != nullptr) XFree(data);
  if (manager) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // from a pager, as the user's own choice
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  } else {
    XMapRaised(d, w);
    XSync(d, False);
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
  }
  XSync(d, False);
}

int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

SceneInstance::~SceneInstance() {
  if (display_ != nullptr) XCloseDisplay(AsDisplay(display_));
  if (lock_ >= 0) close(lock_);
}

bool SceneInstance::Claim(const std::string& title) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  if (VideoOnX11()) return ClaimX11(title);
  if (std::strcmp(driver, "wayland") == 0) return ClaimWayland(title);
  return true;
}

bool SceneInstance::ClaimX11(const std::string& title) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return true;
  // Errors from windows that go away while they are looked at are expected
  // here and mean nothing; the program's own handler is set again after.
  XSync(d, False);
  const auto previous = XSetErrorHandler(IgnoreError);
  const std::string name = "_PROJECT3_SCENE_S" + std::to_string(DefaultScreen(d));
  const Atom selection = XInternAtom(d, name.c_str(), False);
  // Looked at and taken in one step, so that of two starts at once one wins.
  XGrabServer(d);
  const Window owner = XGetSelectionOwner(d, selection);
  if (owner == None) {
    const Window mine = XCreateSimpleWindow(d, DefaultRootWindow(d), -1, -1, 1, 1, 0, 0, 0);
    const long pid = long(getpid());
    XChangeProperty(d, mine, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XSetSelectionOwner(d, selection, mine, CurrentTime);
  }
  XUngrabServer(d);
  XSync(d, False);
  if (owner == None) {
    XSetErrorHandler(previous);
    display_ = d;
    return true;
  }
  long area = 0;
  const long pid = PidOf(d, owner);
  const Window main = pid != 0 ? MainWindowOf(d, DefaultRootWindow(d), pid, owner, 2, area) : None;
  if (main != None) {
    BringToFront(d, main);
    std::fprintf(stderr,
                 "%s: the scene runs already on this display; it is brought to the front.\n",
                 title.c_str());
  } else {
    std::fprintf(stderr, "%s: the scene runs already on this display.\n", title.c_str());
  }
  XSetErrorHandler(previous);
  XCloseDisplay(d);
  return false;
}

bool SceneInstance::ClaimWayland(const std::string& title) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == 0) return true;
  const char* socket = std::getenv("WAYLAND_DISPLAY");
  std::string key = socket != nullptr && *socket != 0 ? socket : "wayland-0";
  for (char& c : key)
    if (c == '/') c = '_';
  const std::string path = std::string(runtime) + "/project3-" + key + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    lock_ = fd;
    return true;
  }
  close(fd);
  // Wayland lets no client raise another's window.
  std::fprintf(stderr, "%s: the scene runs already on this display.\n", title.c_str());
  return false;
}

}  // namespace dx
