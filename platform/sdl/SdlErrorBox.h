// The error box: the stop icon, the caption and the message, drawn by us in a
// small window kept above the main window (modal for it), so that it shows
// over the full-screen display. Enter, Space, Esc or a click on OK close it.
#pragma once

#include <SDL.h>

#include <string>

namespace dx {

// Returns when the user has closed the box. Where SDL's video has not been
// started (no display could be had at all), the caption and text go to
// standard error instead.
void ShowSdlErrorBox(SDL_Window* owner, const std::string& caption, const std::string& text);

}  // namespace dx
