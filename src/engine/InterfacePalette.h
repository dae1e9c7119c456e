#pragma once
// The interface's colours as night reading paints them. Colours are matched exactly, by their
// 8-bit red, green and blue (alpha is kept, so fades and dims still fade), in two tables: one for
// surfaces (image views without an image, sliders, the background) and one for ink (text labels,
// and the tint of an image view that draws a shape in an interface colour, such as an answer
// ring). An image view that shows a picture in any other tint (a scanned page, a subject icon)
// is drawn multiplied by the dim factor: darker, never inverted. docs/look.md has the tables.
#include <cstdint>
#include <span>

#include "platform/Geometry.h"

namespace engine {

struct PaletteEntry {
    std::uint32_t from = 0, to = 0;  // 0xRRGGBB
};

class InterfacePalette {
public:
    // A surface colour; a translucent one has its own table (the dims under cards).
    platform::Colour surface(platform::Colour c) const;
    platform::Colour ink(platform::Colour c) const;
    // The tint an image view's picture is drawn with.
    platform::Colour image_tint(platform::Colour c) const;

    float dim = 1;
    std::span<const PaletteEntry> surfaces, translucent_surfaces, inks;
};

const InterfacePalette& night_palette();

// How much larger the larger text size draws text labels.
inline constexpr float kLargeTextScale = 1.15f;

}  // namespace engine
