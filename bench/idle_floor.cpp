// The floors idle_bench measures the program against: an SDL program that
// opens an 800x600 window, fills it once and then does nothing, in one of
// three ways.
//
//   idle_floor wait          waits in SDL_WaitEvent (the floor)
//   idle_floor tick60        wakes 60 times a second (SDL_WaitEventTimeout)
//   idle_floor audio_paused  waits in SDL_WaitEvent with an audio device
//                            open and paused
//
// Esc or a quit event ends it.
#include <SDL.h>

#include <cstring>

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "wait";
  const bool audio = std::strcmp(mode, "audio_paused") == 0;
  if (SDL_Init(SDL_INIT_VIDEO | (audio ? SDL_INIT_AUDIO : 0)) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("IdleFloor", 0, 0, 800, 600, SDL_WINDOW_SHOWN);
  if (window == nullptr) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 128));
  SDL_UpdateWindowSurface(window);
  SDL_AudioDeviceID device = 0;
  if (audio) {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  }
  const bool tick = std::strcmp(mode, "tick60") == 0;
  for (;;) {
    SDL_Event e;
    const int got = tick ? SDL_WaitEventTimeout(&e, 16) : SDL_WaitEvent(&e);
    if (got == 0) continue;
    if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) break;
  }
  if (device != 0) SDL_CloseAudioDevice(device);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
