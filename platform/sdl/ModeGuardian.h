// The display-mode guardian: a small process of its own that gives an X
// desktop its display mode back when the program ends in a way in which none
// of its own code runs (SIGKILL, a crash, a lost X connection).
//
// It is forked at the very start of the program, while the program is still
// one thread, and then only waits on a socket. Before the program first
// changes the mode, the guardian notes the desktop's configuration through
// RandR; after each change it notes the one the program took. When the socket
// closes (the program has ended, however it ended) and the program had not
// said that it gave the mode back itself, the guardian sets every CRTC and
// the screen size back to the desktop's, but only those still as the program
// left them: a mode the user changed meanwhile is left alone. Where the
// program never says it changes a mode (Wayland), the guardian does nothing.
#pragma once

namespace dx {

class DisplayModeGuardian {
 public:
  // Forks the guardian. Called once, from main, before SDL starts a thread.
  DisplayModeGuardian();
  ~DisplayModeGuardian();
  DisplayModeGuardian(const DisplayModeGuardian&) = delete;
  DisplayModeGuardian& operator=(const DisplayModeGuardian&) = delete;

  // Called by the display right before it changes the X display mode: waits
  // (a second at most) until the guardian has noted the desktop's.
  void BeforeModeChange();
  // Called right after the display changed the mode.
  void ModeChanged();
  // Called when the display has given the desktop its own mode back.
  void ModeRestored();

 private:
  void Send(char message);
  int socket_ = -1;
  bool holding_ = false;  // the program's own mode is on the display
};

}  // namespace dx
