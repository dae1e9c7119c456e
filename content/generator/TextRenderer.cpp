/*
 * Measures, wraps and rasterises text through SDL_ttf. Public calls that need a face take the
 * object's mutex and fetch it from a cache keyed by style and pixel size, which opens faces on
 * first use and keeps them until destruction. A count shared by the renderers, under its own lock,
 * starts the library with the first one and stops it with the last. The helpers font() and
 * width_locked() expect the object's mutex to be held already, because it is not recursive.
 */
#include "TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <stdexcept>

namespace demo {

namespace {

// A serif face, as printed exam papers are set; listings in a monospaced one.
const char* face_file(FontStyle style) {
    switch (style) {
        case FontStyle::Bold: return "DejaVuSerif-Bold.ttf";
        case FontStyle::Italic: return "DejaVuSerif-Italic.ttf";
        case FontStyle::Mono: return "DejaVuSansMono.ttf";
        case FontStyle::UiBold: return "DejaVuSans-Bold.ttf";
        case FontStyle::Regular: break;
    }
    return "DejaVuSerif.ttf";
}

// Guards init_count across renderers; each object's own mutex_ could not do that.
std::mutex init_mutex;
int init_count = 0;

}  // namespace

TextRenderer::TextRenderer(std::string font_dir) : dir_(std::move(font_dir)) {
    for (FontStyle s : {FontStyle::Regular, FontStyle::Bold, FontStyle::Italic, FontStyle::Mono, FontStyle::UiBold}) {
        std::filesystem::path p = std::filesystem::path(dir_) / face_file(s);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(p, ec))
            throw std::runtime_error("font not found: " + p.string() +
                                     " (install fonts-dejavu-core and fonts-dejavu-extra, or pass --font-dir)");
    }
    {
        std::lock_guard<std::mutex> lock(init_mutex);
        // The count rises only after a successful start, so a failed one leaves it at 0 and the
        // next renderer tries again.
        if (init_count == 0 && TTF_Init() != 0)
            throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
        ++init_count;
    }
    // Open one face now so that an unreadable font file is reported here, not mid-run.
    std::lock_guard<std::mutex> lock(mutex_);
    for (FontStyle s : {FontStyle::Regular, FontStyle::Bold, FontStyle::Italic, FontStyle::Mono, FontStyle::UiBold})
        font(s, 24);
}

TextRenderer::~TextRenderer() {
    // Faces must be closed while the library is still running, so this comes before the possible
    // TTF_Quit().
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    std::lock_guard<std::mutex> lock(init_mutex);
    if (--init_count == 0) TTF_Quit();
}

// Call with mutex_ held. The cache owns the returned face, so callers must not close it.
TTF_Font* TextRenderer::font(FontStyle style, int px) {
    auto key = std::make_pair(static_cast<int>(style), px);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    std::string path = (std::filesystem::path(dir_) / face_file(style)).string();
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (!f) throw std::runtime_error("cannot open font " + path + ": " + TTF_GetError());
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts_[key] = f;
    return f;
}

// Call with mutex_ held. Text that cannot be measured counts as width 0, just like empty text.
int TextRenderer::width_locked(const std::string& text, FontStyle style, int px) {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font(style, px), text.c_str(), &w, &h) != 0) return 0;
    return w;
}

int TextRenderer::width(std::string_view text, FontStyle style, int px) {
    std::lock_guard<std::mutex> lock(mutex_);
    return width_locked(std::string(text), style, px);
}

int TextRenderer::line_height(FontStyle style, int px) {
    std::lock_guard<std::mutex> lock(mutex_);
    return TTF_FontLineSkip(font(style, px));
}

int TextRenderer::ascent(FontStyle style, int px) {
    std::lock_guard<std::mutex> lock(mutex_);
    return TTF_FontAscent(font(style, px));
}

TextMask TextRenderer::render(std::string_view text, FontStyle style, int px) {
    TextMask mask;
    if (text.empty()) return mask;
    std::lock_guard<std::mutex> lock(mutex_);
    std::string s(text);
    // The colour does not matter, since only the alpha channel, which holds the coverage, is
    // copied out below.
    SDL_Surface* surf = TTF_RenderUTF8_Blended(font(style, px), s.c_str(), SDL_Color{0, 0, 0, 255});
    if (!surf) throw std::runtime_error(std::string("cannot render text: ") + TTF_GetError());
    mask.width = surf->w;
    mask.height = surf->h;
    mask.alpha.resize(static_cast<std::size_t>(surf->w) * static_cast<std::size_t>(surf->h));
    SDL_LockSurface(surf);
    const int bpp = surf->format->BytesPerPixel;
    for (int y = 0; y < surf->h; ++y) {
        // Surface rows may be padded, so they are located by pitch, while the mask packs its rows
        // with no gaps.
        const auto* row = static_cast<const std::uint8_t*>(surf->pixels) + y * surf->pitch;
        for (int x = 0; x < surf->w; ++x) {
            Uint32 pixel = 0;
            SDL_memcpy(&pixel, row + x * bpp, static_cast<std::size_t>(bpp));
            Uint8 r, g, b, a;
            SDL_GetRGBA(pixel, surf->format, &r, &g, &b, &a);
            mask.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(surf->w) + static_cast<std::size_t>(x)] = a;
        }
    }
    SDL_UnlockSurface(surf);
    SDL_FreeSurface(surf);
    return mask;
}

// Fills greedily: each word joins the current line if the joined text still fits, else it starts a
// new line. One lock spans the whole loop, hence width_locked() and not width().
std::vector<std::string> TextRenderer::wrap(std::string_view text, FontStyle style, int px, int max_width) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> lines;
    std::string line;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t sp = text.find(' ', pos);
        if (sp == std::string_view::npos) sp = text.size();
        std::string word(text.substr(pos, sp - pos));
        pos = sp + 1;
        // Repeated, leading or trailing spaces yield empty words; skipping them collapses such
        // runs, so "a  b" gives just "a" and "b".
        if (word.empty()) continue;
        std::string candidate = line.empty() ? word : line + " " + word;
        // The first word of a line is accepted unmeasured, which keeps an overlong word whole and
        // avoids pushing empty lines.
        if (!line.empty() && width_locked(candidate, style, px) > max_width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace demo
