#pragma once
// Writes RGBA pixels as a PNG file (written beside the target, then renamed over it).
#include <string>

namespace engine {

bool write_png(const std::string& path, int width, int height, const unsigned char* rgba, int stride,
               std::string& error);

}  // namespace engine
