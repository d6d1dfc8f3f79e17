// SDL started for one backend: SDL itself, SDL_image, and the sound output.
#pragma once

#include <cstdint>
#include <memory>

namespace engine::sdl {

class Session {
 public:
  // SDL_Init with `flags`, then SDL_image's PNG support and, when `audio` is
  // set, the sound output (engine/audio.h: a failure there leaves the game
  // silent, not stopped). Null, with one error line, when SDL cannot start.
  static std::unique_ptr<Session> Start(std::uint32_t flags, bool audio);
  // Closes the sound output and shuts SDL_image and SDL down.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

 private:
  Session() = default;
};

}  // namespace engine::sdl
