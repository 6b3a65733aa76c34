// SDL's video as the program uses it, on X11 and on Wayland: starting it, and
// waiting for events. The parts of X11 that SDL leaves to its users (protocol
// errors, a lost connection, a window destroyed by another client) are taken
// care of here; nothing else in the program includes an X11 header.
#pragma once

#include <SDL.h>

#include <string>

namespace dx {

// Starts SDL's video. On X11, once SDL has set up its own handlers: X
// protocol errors are written to standard error, one line each, and the
// program goes on (SDL's own handler would end it, or try to give the display
// mode back from inside the error callback and freeze in XSync); a lost
// connection ends the program with exit code 1 and a line saying so. False,
// with SDL's error text in `why`, where no video driver could start.
// `programTitle` names the program in those lines.
bool StartVideo(const std::string& programTitle, std::string& why);

// Whether the video runs on X11 (not Wayland or another driver).
bool VideoOnX11();

// Whether `window` is on XWayland (an X server inside a Wayland compositor),
// as its RandR outputs say.
bool OnXWayland(SDL_Window* window);

// SDL_SetWindowFullscreen, without its wait where no window manager runs. On
// X11 SDL asks the window manager for the state of a mapped window and waits
// a tenth of a second for the window to move or change its size; with no
// window manager nobody answers and the window stays as it is, so every
// switch took that long. For a window not mapped SDL only notes the state.
// So there the window is taken off the screen for the switch (the mode
// change happens all the same) and put back at once, with the focus if it
// had it; the server's reports of that are dropped, so that to SDL and to
// the program the window stayed shown and focused throughout.
int SetWindowFullscreen(SDL_Window* window, Uint32 flags);

// Waits up to timeoutMs (a negative one: with no end) for one event, as
// SDL_WaitEventTimeout does, and takes it into `event`; with no `event`, only
// waits until one may be there (the caller pumps the events itself right after). On X11 the wait is
// a poll of the connection itself: SDL's own blocking wait makes every event that comes in during
// it send a wake-up message to `window` over a second connection, and when a window is destroyed
// right after (a box closed by a key, the main window at the end) the server may take the
// destruction first and report BadWindow for the message. `window` is any of the program's windows,
// or null.
bool WaitForEvent(SDL_Window* window, SDL_Event* event, int timeoutMs);

// Whether the event is the server's report of a focus change, which SDL
// turns into a window event only at a pump some time later.
bool AnnouncesFocusChange(const SDL_Event& event);

// Whether the event says that another client destroyed `window`.
bool DestroyedFromOutside(const SDL_Event& event, SDL_Window* window);

// Shows an error box drawn by the X server itself (its own core font, black
// on white, which every visual has), for a display on which SDL can draw no
// window at all (an 8-bit colour map), on a connection of the box's own.
// It takes the keyboard and closes with Return, Esc, space or a click on OK;
// a signal that ends the program closes it too. False where no X display
// could be opened for it.
bool ShowPlainX11Box(const std::string& caption, const std::string& text);

// Called right before SDL destroys a window that another client destroyed
// first. SDL asks the server whether the window is still mapped, reads an
// answer it never got when the server replies that there is no such window,
// and may then wait for ever for the window's UnmapNotify: one is put in the
// queue for it to find.
void BeforeDestroyingGoneWindow(SDL_Window* window);

}  // namespace dx
