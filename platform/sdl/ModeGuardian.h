// The display-mode guardian: a small process of its own that gives an X
// desktop its display mode back when the program ends in a way in which none
// of its own code runs (SIGKILL, a crash, a lost X connection).
//
// It is forked at the very start of the program, while the program is still
// one thread, into a session of its own, so that a signal to the program's
// process group (a terminal's Ctrl+C, a session manager's group kill) does
// not reach it; it then only waits on a socket. Before the program first
// changes the mode, the guardian notes the desktop's configuration through
// RandR; after each change it notes the one the program took. When the socket
// closes (the program has ended, however it ended) and the program had not
// said that it gave the mode back itself, the guardian sets every CRTC and
// the screen size back to the desktop's, but only those still as the program
// left them: a mode the user changed meanwhile is left alone. Where the
// program never says it changes a mode (Wayland), the guardian does nothing.
#pragma once

namespace dx {

// Opens /dev/null on whichever of the standard descriptors 0, 1 and 2 are
// closed, as daemons do, so that the next descriptor opened (the guardian's
// socket, an X connection) can never be taken for standard input, output or
// error. Called first thing in main, before anything opens a descriptor.
void OpenStandardDescriptors();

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
