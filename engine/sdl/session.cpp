#include "engine/sdl/session.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/audio.h"
#include "engine/log.h"

namespace engine::sdl {

std::unique_ptr<Session> Session::Start(std::uint32_t flags, bool audio) {
  // Stop signals are the App's (engine/app.h); SDL's own would only turn them
  // into a quit event that the headless loop never reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(flags) != 0) {
    LogError("SDL could not start: ", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<Session> session(new Session);
  IMG_Init(IMG_INIT_PNG);
  if (audio) AudioDevice::Open();
  return session;
}

Session::~Session() {
  AudioDevice::Close();
  IMG_Quit();
  SDL_Quit();
}

}  // namespace engine::sdl
