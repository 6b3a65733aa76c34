#include "platform/sdl/SdlVideo.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace dx {

namespace {

// Xlib calls its error handlers without a context of ours, so what they need
// is kept here: the program's title for the lines they write, and how many
// protocol errors have been written.
std::string g_title = "Project3";
int g_errorsWritten = 0;
// Beyond this many lines a run of errors (a frame drawn into a window that
// went away, say) is not written out line by line.
constexpr int kMostErrorLines = 20;

// Only records the error: calling back into Xlib from here (as SDL's handler
// does, to give the display mode back) would wait for ever on the very
// connection that is reporting.
int OnProtocolError(Display*, XErrorEvent* e) {
  if (g_errorsWritten < kMostErrorLines) {
    std::fprintf(stderr, "%s: X error %u (request %u.%u, resource 0x%lx); going on.\n",
                 g_title.c_str(), unsigned(e->error_code), unsigned(e->request_code),
                 unsigned(e->minor_code), static_cast<unsigned long>(e->resourceid));
  } else if (g_errorsWritten == kMostErrorLines) {
    std::fprintf(stderr, "%s: further X errors are not written.\n", g_title.c_str());
  }
  ++g_errorsWritten;
  return 0;
}

// Nothing can be drawn or heard from the user any more. The display mode the
// program took is given back by the display-mode guardian, which sees the
// program end.
int OnConnectionLost(Display*) {
  std::fprintf(stderr, "%s: the connection to the X server was lost; the program ends.\n",
               g_title.c_str());
  std::fflush(stderr);
  _exit(1);
}

// The window's X11 connection and id; false for a window of another driver.
bool X11InfoOf(SDL_Window* window, SDL_SysWMinfo& info) {
  if (window == nullptr || !VideoOnX11()) return false;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

Display* X11DisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  return X11InfoOf(window, info) ? info.info.x11.display : nullptr;
}

// Whether a window manager runs: it is the one client that redirects the
// root window's children (what they ask for, the server leaves to it).
bool WindowManagerRuns(Display* display) {
  XWindowAttributes root{};
  return XGetWindowAttributes(display, DefaultRootWindow(display), &root) == 0 ||
         (root.all_event_masks & SubstructureRedirectMask) != 0;
}

// The reports of a window's taking off and putting back: from the request
// `first` on, for that window.
struct OwnRemap {
  Window window;
  unsigned long first;
};

Bool IsOwnRemapReport(Display*, XEvent* e, XPointer arg) {
  const auto* remap = reinterpret_cast<const OwnRemap*>(arg);
  if (e->xany.serial < remap->first) return False;
  switch (e->type) {
    case UnmapNotify:
      return e->xunmap.window == remap->window;
    case MapNotify:
      return e->xmap.window == remap->window;
    case FocusIn:
    case FocusOut:
      return e->xfocus.window == remap->window;
    case EnterNotify:
    case LeaveNotify:
      return e->xcrossing.window == remap->window;
    default:
      return False;
  }
}

// Where SDL looked for a driver's display, for the message that none could
// be opened (SDL says only that the driver is not available).
std::string WhereTried(const std::string& driver) {
  const auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
  };
  if (driver == "x11")
    return env("DISPLAY").empty() ? "DISPLAY is not set" : "DISPLAY is " + env("DISPLAY");
  if (env("XDG_RUNTIME_DIR").empty()) return "XDG_RUNTIME_DIR is not set";
  const std::string name = env("WAYLAND_DISPLAY").empty() ? "wayland-0" : env("WAYLAND_DISPLAY");
  return "no server at " + (name[0] == '/' ? name : env("XDG_RUNTIME_DIR") + "/" + name);
}

// SDL's own choice would fall through to its off-screen driver where no
// display can be opened, and the program would run on with no window that
// anyone could see or end. So X11 and Wayland are tried by name, then the
// console's display (KMS); a driver named in SDL_VIDEODRIVER is taken as it
// is. Wayland is not tried without a runtime folder to find its server in:
// its library would only complain on standard error.
bool StartDisplayDriver(std::string& why) {
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    why = SDL_GetError();
    return false;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const bool wayland = runtime != nullptr && *runtime != 0;
  std::string tried;
  for (const char* driver : {"x11", "wayland", "kmsdrm"}) {
    // The console is a last resort and not worth a word where it fails too.
    const bool reported = std::strcmp(driver, "kmsdrm") != 0;
    if (std::strcmp(driver, "wayland") == 0 && !wayland) {
      tried += "; wayland not tried, " + WhereTried(driver);
      continue;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started) return true;
    if (reported)
      tried += std::string(tried.empty() ? "" : "; ") + SDL_GetError() + ", " + WhereTried(driver);
  }
  why = tried;
  return false;
}

}  // namespace

bool VideoOnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

bool StartVideo(const std::string& programTitle, std::string& why) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  // On Wayland SDL stands in for a pointer warp it cannot make by locking the
  // pointer, and does so on its own when a window with the pointer hidden
  // over it goes to full screen; the scene would then get no more motion.
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_WAYLAND_EMULATE_MOUSE_WARP, "0", SDL_HINT_DEFAULT);
  // The class the desktop knows the windows by, the desktop entry's
  // StartupWMClass: both fields of X's WM_CLASS, and Wayland's app id. SDL
  // reads them from its environment variables when video starts (no hint),
  // so they are set there, unless the user has set them.
  setenv("SDL_VIDEO_X11_WMCLASS", "project3", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "project3", 0);
  if (!StartDisplayDriver(why)) return false;
  if (VideoOnX11()) {
    // Window surfaces straight to the X server, not through a GPU texture:
    // an 800x600 copy needs no GPU, and where GL is done in software (Xvfb,
    // machines without a driver) the texture path made presents take tens of
    // milliseconds, and loading the software GL took some 60 MB before an
    // error box at start-up could show. Only on X11: SDL's Wayland driver has no such path and
    // would then make no window surface at all. Nor where SDL has no pixel
    // format for the screen's visual (depth 30, 8-bit colour maps): it can
    // make no window surface of its own there either, while the texture
    // path gives one in a format it knows and converts it for the screen.
    // SDL decides between the two once, at the first window surface, so
    // the choice is made here. SDL's environment variable still decides
    // where it is set.
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.format != SDL_PIXELFORMAT_UNKNOWN)
      SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    g_title = programTitle;
    XSetErrorHandler(OnProtocolError);
    XSetIOErrorHandler(OnConnectionLost);
    // DestroyNotify of the main window comes only as a system event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }
  return true;
}

bool OnXWayland(SDL_Window* window) {
  Display* display = X11DisplayOf(window);
  if (display == nullptr) return false;
  XRRScreenResources* res = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (res == nullptr) return false;
  bool xwayland = false;
  for (int i = 0; i < res->noutput && !xwayland; ++i) {
    XRROutputInfo* output = XRRGetOutputInfo(display, res, res->outputs[i]);
    if (output == nullptr) continue;
    xwayland = std::strncmp(output->name, "XWAYLAND", 8) == 0;
    XRRFreeOutputInfo(output);
  }
  XRRFreeScreenResources(res);
  return xwayland;
}

int SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info) || (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) == 0)
    return SDL_SetWindowFullscreen(window, flags);
  Display* display = info.info.x11.display;
  const Window xwindow = info.info.x11.window;
  XWindowAttributes attributes{};
  if (WindowManagerRuns(display) || XGetWindowAttributes(display, xwindow, &attributes) == 0 ||
      attributes.map_state != IsViewable)
    return SDL_SetWindowFullscreen(window, flags);
  Window focus = None;
  int revert = RevertToNone;
  XGetInputFocus(display, &focus, &revert);
  OwnRemap remap{xwindow, NextRequest(display)};
  XUnmapWindow(display, xwindow);
  const int result = SDL_SetWindowFullscreen(window, flags);
  XMapRaised(display, xwindow);
  if (focus == xwindow) XSetInputFocus(display, xwindow, revert, CurrentTime);
  XSync(display, False);
  XEvent report;
  while (XCheckIfEvent(display, &report, IsOwnRemapReport, reinterpret_cast<XPointer>(&remap))) {
  }
  return result;
}

bool WaitForEvent(SDL_Window* window, SDL_Event* event, int timeoutMs) {
  Display* display = X11DisplayOf(window);
  if (display == nullptr) return SDL_WaitEventTimeout(event, timeoutMs) != 0;
  // Nothing is waited for while SDL or Xlib holds an event already (looked
  // at without reading the connection: every read costs a system call, and
  // the caller has just pumped it); else the socket is the only place a new
  // one can come from.
  const bool waiting = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE ||
                       XEventsQueued(display, QueuedAlready) > 0;
  if (!waiting && timeoutMs != 0) {
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, timeoutMs);
  }
  // Woken by the server, a signal (SDL turns SIGINT and SIGTERM into a quit
  // event at the next pump) or the timeout.
  return event != nullptr && SDL_PollEvent(event);
}

bool AnnouncesFocusChange(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return false;
  const int type = event.syswm.msg->msg.x11.event.type;
  return type == FocusIn || type == FocusOut;
}

bool DestroyedFromOutside(const SDL_Event& event, SDL_Window* window) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return false;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  SDL_SysWMinfo info;
  return x.type == DestroyNotify && X11InfoOf(window, info) &&
         x.xdestroywindow.window == info.info.x11.window;
}

namespace {

int IgnoreBoxError(Display*, XErrorEvent*) { return 0; }

// Where the plain box puts what it draws.
struct PlainBox {
  static constexpr int kMargin = 16;
  static constexpr int kButtonWidth = 80;
  static constexpr int kButtonHeight = 26;
  std::vector<std::string> lines;
  int ascent = 12, lineHeight = 16;
  int width = 240, height = 0, titleHeight = 0;
  XRectangle button{};
};

void DrawPlainBox(Display* d, Window w, GC gc, XFontStruct* font, const PlainBox& box,
                  const std::string& caption) {
  const int screen = DefaultScreen(d);
  const unsigned long black = BlackPixel(d, screen), white = WhitePixel(d, screen);
  const auto text = [&](const std::string& s, int x, int y) {
    XDrawString(d, w, gc, x, y, s.c_str(), int(s.size()));
  };
  XSetForeground(d, gc, white);
  XFillRectangle(d, w, gc, 0, 0, unsigned(box.width), unsigned(box.height));
  XSetForeground(d, gc, black);
  XDrawRectangle(d, w, gc, 0, 0, unsigned(box.width - 1), unsigned(box.height - 1));
  XFillRectangle(d, w, gc, 0, 0, unsigned(box.width), unsigned(box.titleHeight));
  XSetForeground(d, gc, white);
  text(caption, 8, 4 + box.ascent);
  XSetForeground(d, gc, black);
  for (size_t i = 0; i < box.lines.size(); ++i)
    text(box.lines[i], PlainBox::kMargin,
         box.titleHeight + PlainBox::kMargin + int(i) * box.lineHeight + box.ascent);
  XDrawRectangle(d, w, gc, box.button.x, box.button.y, box.button.width, box.button.height);
  const int ok = font != nullptr ? XTextWidth(font, "OK", 2) : 16;
  text("OK", box.button.x + (box.button.width - ok) / 2,
       box.button.y + (box.button.height - box.lineHeight) / 2 + box.ascent);
  XFlush(d);
}

}  // namespace

bool ShowPlainX11Box(const std::string& caption, const std::string& text) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return false;
  const auto previous = XSetErrorHandler(IgnoreBoxError);
  const int screen = DefaultScreen(d);
  const GC gc = DefaultGC(d, screen);
  XFontStruct* font = XQueryFont(d, XGContextFromGC(gc));
  PlainBox box;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) box.lines.push_back(line);
  if (font != nullptr) {
    box.ascent = font->ascent;
    box.lineHeight = font->ascent + font->descent + 2;
  }
  const auto widthOf = [&](const std::string& s) {
    return font != nullptr ? XTextWidth(font, s.c_str(), int(s.size())) : int(s.size()) * 8;
  };
  box.width = std::max(box.width, widthOf(caption) + 24);
  for (const auto& line : box.lines)
    box.width = std::max(box.width, widthOf(line) + 2 * PlainBox::kMargin);
  box.titleHeight = box.lineHeight + 8;
  box.height = box.titleHeight + PlainBox::kMargin + int(box.lines.size()) * box.lineHeight +
               PlainBox::kMargin + PlainBox::kButtonHeight + PlainBox::kMargin;
  box.button = {short((box.width - PlainBox::kButtonWidth) / 2),
                short(box.height - PlainBox::kMargin - PlainBox::kButtonHeight),
                PlainBox::kButtonWidth, PlainBox::kButtonHeight};

  const Window w =
      XCreateSimpleWindow(d, RootWindow(d, screen), (DisplayWidth(d, screen) - box.width) / 2,
                          (DisplayHeight(d, screen) - box.height) / 2, unsigned(box.width),
                          unsigned(box.height), 0, BlackPixel(d, screen), WhitePixel(d, screen));
  XStoreName(d, w, caption.c_str());
  XSizeHints* hints = XAllocSizeHints();
  if (hints != nullptr) {
    hints->flags = PPosition | PMinSize | PMaxSize;
    hints->min_width = hints->max_width = box.width;
    hints->min_height = hints->max_height = box.height;
    XSetWMNormalHints(d, w, hints);
    XFree(hints);
  }
  Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, w, &deleteWindow, 1);
  XSelectInput(d, w, ExposureMask | KeyPressMask | ButtonReleaseMask | StructureNotifyMask);
  XMapRaised(d, w);

  for (bool open = true; open;) {
    while (open && XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      switch (e.type) {
        case MapNotify:
          // Without a window manager nobody else gives it the keyboard.
          XSetInputFocus(d, w, RevertToParent, CurrentTime);
          break;
        case Expose:
          if (e.xexpose.count == 0) DrawPlainBox(d, w, gc, font, box, caption);
          break;
        case KeyPress: {
          const KeySym key = XLookupKeysym(&e.xkey, 0);
          if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space)
            open = false;
          break;
        }
        case ButtonRelease:
          if (e.xbutton.x >= box.button.x && e.xbutton.x < box.button.x + box.button.width &&
              e.xbutton.y >= box.button.y && e.xbutton.y < box.button.y + box.button.height)
            open = false;
          break;
        case ClientMessage:
          if (Atom(e.xclient.data.l[0]) == deleteWindow) open = false;
          break;
        case DestroyNotify:
          open = false;
          break;
        default:
          break;
      }
    }
    if (!open) break;
    pollfd connection{ConnectionNumber(d), POLLIN, 0};
    poll(&connection, 1, 250);
    // SDL turns SIGINT and SIGTERM into a quit event when it pumps; the
    // event stays queued for the message loop, which then ends.
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) open = false;
  }
  if (font != nullptr) XFreeFontInfo(nullptr, font, 1);
  XDestroyWindow(d, w);
  XSync(d, False);
  XSetErrorHandler(previous);
  XCloseDisplay(d);
  return true;
}

void BeforeDestroyingGoneWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, info)) return;
  XEvent unmap{};
  unmap.xunmap.type = UnmapNotify;
  unmap.xunmap.display = info.info.x11.display;
  unmap.xunmap.event = info.info.x11.window;
  unmap.xunmap.window = info.info.x11.window;
  XPutBackEvent(info.info.x11.display, &unmap);
}

}  // namespace dx
