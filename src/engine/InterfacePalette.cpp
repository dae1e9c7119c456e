#include "engine/InterfacePalette.h"

#include <array>

#include "engine/SdlColour.h"

namespace engine {

namespace {

constexpr std::array<PaletteEntry, 11> kNightSurfaces{{
    {0xF5F7FA, 0x11151B},  // background
    {0xFFFFFF, 0x1B2129},  // card
    {0xE2E8F0, 0x2D3540},  // card border, divider
    {0xE8EFFB, 0x1D2C47},  // primary light
    {0xF3F6FB, 0x171D25},  // row
    {0xE5E7EB, 0x272D36},  // disabled fill, page placeholder
    {0x1E5BC6, 0x1E51AE},  // primary: a little calmer on the dark
    {0x174AA6, 0x163D85},  // the bar's back control
    {0x1F2937, 0x2A3441},  // text colour used as a fill
    {0x2E9E5B, 0x2A8F53},  // right answer
    {0xD64545, 0xC24040},  // wrong answer
}};

// The dims under cards and the notice: black at the same alpha, so the card stands out.
constexpr std::array<PaletteEntry, 2> kNightTranslucent{{
    {0x1F2937, 0x000000},
    {0xFFFFFF, 0x1B2129},
}};

constexpr std::array<PaletteEntry, 8> kNightInks{{
    {0x1F2937, 0xE4E8EE},  // text
    {0x6B7280, 0x9BA4B1},  // secondary text
    {0x1E5BC6, 0x7AA5F2},  // primary
    {0x9CA3AF, 0x5D6570},  // disabled text
    {0x2E9E5B, 0x46C07A},  // right answer
    {0xD64545, 0xF06A6A},  // wrong answer
    {0xB45309, 0xE08A3C},  // subject accents
    {0x0F766E, 0x2BB3A3},
}};

constexpr float kNightDim = 0.82f;

std::uint32_t hex_of(platform::Colour c) {
    const SDL_Color s = to_sdl(c);
    return (static_cast<std::uint32_t>(s.r) << 16) | (static_cast<std::uint32_t>(s.g) << 8) | s.b;
}

const PaletteEntry* find(std::span<const PaletteEntry> table, platform::Colour c) {
    const std::uint32_t hex = hex_of(c);
    for (const PaletteEntry& e : table)
        if (e.from == hex) return &e;
    return nullptr;
}

platform::Colour mapped(std::span<const PaletteEntry> table, platform::Colour c) {
    const PaletteEntry* e = find(table, c);
    return e ? platform::rgb(e->to, c.a) : c;
}

}  // namespace

platform::Colour InterfacePalette::surface(platform::Colour c) const {
    return mapped(to_sdl(c).a == 255 ? surfaces : translucent_surfaces, c);
}

platform::Colour InterfacePalette::ink(platform::Colour c) const { return mapped(inks, c); }

platform::Colour InterfacePalette::image_tint(platform::Colour c) const {
    if (const PaletteEntry* e = find(inks, c)) return platform::rgb(e->to, c.a);
    return {c.r * dim, c.g * dim, c.b * dim, c.a};
}

const InterfacePalette& night_palette() {
    static const InterfacePalette palette{kNightDim, kNightSurfaces, kNightTranslucent, kNightInks};
    return palette;
}

}  // namespace engine
