#pragma once
// A scene colour (0..1 a channel) as SDL's 8-bit colour, rounded to the nearest step.
#include <SDL.h>

#include <algorithm>

#include "platform/Geometry.h"

namespace engine {

inline SDL_Color to_sdl(platform::Colour c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

}  // namespace engine
