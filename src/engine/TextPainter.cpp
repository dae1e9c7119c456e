/*
 * Draws text labels word by word from a cache of small textures, one for each size, weight and
 * text. A label's box is mapped to the screen, its text is laid out with the font of the wanted
 * size, and each word that may be visible goes to the paint list, tinted with the label's colour.
 * The font files are read into memory once by open, which has to succeed before anything is drawn,
 * and fonts of other sizes are opened from those bytes on demand. Drawing stamps a word with the
 * current frame, and end_frame uses the stamps to drop words long out of use.
 */
#include "engine/TextPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/InterfacePalette.h"
#include "engine/PaintList.h"
#include "engine/ScreenMapping.h"
#include "engine/SdlColour.h"
#include "engine/TextLayout.h"
#include "platform/SceneObject.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"

namespace engine {

using platform::LayoutRect;
using platform::Vec2;

namespace {

// Word textures are only swept once there are this many: a few screens of distinct words, a few
// megabytes of small textures, and the map stays cheap to walk.
constexpr std::size_t kSweepAbove = 2000;
// A swept word goes when it was not drawn for this many frames (two seconds at 60 frames a
// second): it has left the screen, not just blinked.
constexpr std::int64_t kWordKeepFrames = 120;

bool read_font(const std::string& path, std::vector<unsigned char>& bytes, std::string& error) {
    // Far above any font we ship (a font with every script is a few tens of megabytes).
    constexpr std::uintmax_t kLargestFont = 64u << 20;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in || size == 0 || size > kLargestFont) {
        // ec is asked first: a failed file_size returns the largest possible number, which would
        // otherwise be reported as too large.
        error = "cannot read the font " + path + (ec ? ": " + ec.message() : size > kLargestFont ? ": too large" : "");
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = "cannot read the font " + path;
        return false;
    }
    return true;
}

}  // namespace

// The fonts are closed here in the body, while the bytes they read from, regular_ and bold_, still
// exist.
TextPainter::~TextPainter() {
    clear();
    for (auto& [k, f] : open_) TTF_CloseFont(f);
}

// Must run while the renderer that made the textures is alive, since SDL frees a renderer's
// textures along with it. The fonts stay open, so words are simply rendered again when next drawn.
void TextPainter::clear() {
    for (auto& [k, w] : words_) SDL_DestroyTexture(w.texture);
    words_.clear();
}

bool TextPainter::open(const RendererFonts& fonts, std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start the font engine: ") + TTF_GetError();
        return false;
    }
    fonts_ = fonts;
    if (!read_font(fonts.regular, regular_, error) || !read_font(fonts.bold, bold_, error)) return false;
    // Opening one size of each weight shows at startup whether the bytes really are fonts; both
    // stay in open_ for later use.
    if (!font(32, false) || !font(32, true)) {
        error = "cannot open the fonts " + fonts.regular + " and " + fonts.bold + ": " + TTF_GetError();
        return false;
    }
    return true;
}

TTF_Font* TextPainter::font(int px, bool bold) {
    px = std::clamp(px, 4, 400);
    auto key = std::make_pair(px, bold);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    const std::vector<unsigned char>& bytes = bold ? bold_ : regular_;
    // SDL reads these bytes in place without copying them, so the vector must not change while a
    // font opened from it is in use.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // A failure is stored as null too, so a size that cannot be opened is not tried again on every
    // draw.
    open_[key] = f;
    return f;
}

// The key joins size, weight and text, as in "32b:Po" for a bold word. The returned pointer
// belongs to words_ and ends with clear or with the sweep in end_frame. Null means the word could
// not be made; that is not remembered, so the next draw tries again.
const TextPainter::Word* TextPainter::word(SDL_Renderer* renderer, const std::string& text, int px, bool bold) {
    std::string key = std::to_string(px) + (bold ? "b:" : "r:") + text;
    if (auto it = words_.find(key); it != words_.end()) {
        it->second.last_used = frame_;
        return &it->second;
    }
    TTF_Font* f = font(px, bold);
    if (!f) return nullptr;
    // White glyphs, tinted when drawn, so one texture serves every colour.
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    const int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return &(words_[key] = Word{t, w, h, frame_, new_texture_serial()});
}

float TextPainter::Laid::widest() const {
    float w = 0;
    for (float line : text.line_widths) w = std::max(w, line);
    return w;
}

bool TextPainter::lay_out(const std::string& text, bool bold, bool wrap, int px, float width, Laid& out) {
    out.px = px;
    // Subscripts take 62% of the size: 32 gives 19.84, rounded to 20. The floor of 4 matches the
    // smallest size font opens.
    out.sub_px = std::max(4, static_cast<int>(std::lround(px * 0.62)));
    out.base = font(px, bold);
    out.sub = font(out.sub_px, bold);
    if (!out.base || !out.sub) return false;
    auto measure = [&](const std::string& t, bool is_sub) {
        int w = 0, h = 0;
        TTF_SizeUTF8(is_sub ? out.sub : out.base, t.c_str(), &w, &h);
        return static_cast<float>(w);
    };
    out.text = layout_text(parse_markup(text), width, wrap, measure);
    out.skip = TTF_FontLineSkip(out.base);
    return true;
}

void TextPainter::draw(SDL_Renderer* renderer, PaintList& out, const platform::SceneObject& o,
                       const ScreenMapping& mapping, const InterfacePalette* palette, float scale) {
    auto* tl = o.get<platform::TextLabel>();
    if (!tl || tl->text.empty() || tl->colour.a <= 0) return;
    LayoutRect::Frame f = LayoutRect::frame_of(o);
    Vec2 a = mapping.to_screen(f.to_world.apply(f.min));
    Vec2 b = mapping.to_screen(f.to_world.apply(f.min + f.size));
    // The mapping may turn an axis round, so the two corners are sorted before use.
    float left = std::min(a.x, b.x), right = std::max(a.x, b.x), top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    Vec2 ws = o.rect()->world_scale();
    const float own_px = tl->font_size * mapping.scale * ws.y;
    int px = static_cast<int>(std::lround(own_px));
    if (px < 4) return;
    Laid laid;
    if (!lay_out(tl->text, tl->bold, tl->wrap, px, right - left, laid)) return;
    if (scale > 1) {
        // Larger text must not break a label's layout: it grows as far as no line passes the
        // box's width and the lines stay as many as at its own size (a paragraph of several
        // lines may take more while they still fit its box). A few steps down from the full
        // scale; none fitting, the label keeps its own size.
        const float room_w = std::max(right - left, laid.widest()) + 0.5f;
        // Text that already overflows its box at its own size may keep that height, but gains no
        // more.
        const float room_h = std::max(bottom - top, laid.block());
        const std::size_t lines = laid.text.line_widths.size();
        constexpr int kSteps = 3;
        for (int k = 0; k < kSteps; ++k) {
            // With a scale of 1.6 the tries are 1.6, 1.4 and 1.2; a label of 20 pixels is laid out
            // at 32, 28 and 24 until one fits.
            const float s = scale - (scale - 1) * static_cast<float>(k) / kSteps;
            const int grown = static_cast<int>(std::lround(own_px * s));
            if (grown <= px) break;
            Laid large;
            if (!lay_out(tl->text, tl->bold, tl->wrap, grown, right - left, large)) break;
            const std::size_t more = large.text.line_widths.size();
            // A label of one line must stay on one line. A paragraph of three lines may become
            // four if the block still fits the height; when the line count does not rise, height
            // is not tested.
            if (large.widest() <= room_w && (more <= lines || (lines > 1 && large.block() <= room_h))) {
                laid = std::move(large);
                break;
            }
        }
    }
    // From here on px is the size of the chosen layout, so the words are rendered at the size they
    // were measured in.
    px = laid.px;
    const int sub_px = laid.sub_px, skip = laid.skip;
    TTF_Font* base = laid.base;
    TTF_Font* sub = laid.sub;
    float block = laid.block();
    float y0 = top;
    // A block taller than its box spills evenly: 60 in a box of 40 starts 10 above the top.
    if (tl->valign == platform::TextVAlign::Middle) y0 = top + (bottom - top - block) / 2;
    if (tl->valign == platform::TextVAlign::Bottom) y0 = bottom - block;
    int base_ascent = TTF_FontAscent(base), sub_ascent = TTF_FontAscent(sub);
    SDL_Color col = to_sdl(palette ? palette->ink(tl->colour) : tl->colour);
    for (const auto& laid_word : laid.text.words) {
        float line_w = laid.text.line_widths[static_cast<std::size_t>(laid_word.line)];
        float x = left;
        if (tl->align == platform::TextAlign::Center) x = left + (right - left - line_w) / 2;
        if (tl->align == platform::TextAlign::Right) x = right - line_w;
        float line_top = y0 + static_cast<float>(skip * laid_word.line);
        // A line wholly outside the clip (a row scrolled out of its list's view) makes no word.
        const float margin = static_cast<float>(px);
        // The test covers the whole line, with a margin for glyphs that reach past it. Skipped
        // words are not stamped as used, so they age towards the sweep.
        if (!out.may_touch(x - margin, line_top - margin, x + line_w + margin, line_top + static_cast<float>(skip) + margin))
            continue;
        const Word* w = word(renderer, laid_word.text, laid_word.sub ? sub_px : px, tl->bold);
        if (!w) continue;
        // The difference of ascents puts both sizes on one base line, then the subscript drops by
        // 22% of the size. With ascents 30 and 19 at size 32 that is 11 + 7.04 below the line's
        // top.
        float y = line_top;
        // A subscript sits below the base line, in a smaller size.
        if (laid_word.sub) y = line_top + static_cast<float>(base_ascent - sub_ascent) + 0.22f * static_cast<float>(px);
        const SDL_FRect dst{x + laid_word.x, y, static_cast<float>(w->w), static_cast<float>(w->h)};
        out.copy(w->texture, w->serial, {0, 0, w->w, w->h}, dst, col, SDL_BLENDMODE_BLEND);
    }
}

// Draws the text as a single texture in the regular weight, without markup or wrapping, and draws
// nothing when it cannot fit legibly.
void TextPainter::draw_centred(SDL_Renderer* renderer, PaintList& out, const std::string& text, int px, platform::Colour colour,
                               float left, float top, float right, float bottom) {
    constexpr int kSmallest = 8;
    const float room = (right - left) * 0.9f;
    TTF_Font* f = font(px, false);
    int w = 0, h = 0;
    if (!f || room <= 0 || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0 || w <= 0) return;
    // A text 200 wide at size 40, in a box 120 wide, has room for 108: 40 * 108 / 200 = 21.6, cut
    // to 21 so that rounding never makes it wider.
    if (static_cast<float>(w) > room) px = static_cast<int>(static_cast<float>(px) * room / static_cast<float>(w));
    if (px < kSmallest) return;
    const Word* word_drawn = word(renderer, text, px, false);
    if (!word_drawn || static_cast<float>(word_drawn->h) > bottom - top) return;
    const SDL_Color col = to_sdl(colour);
    const SDL_FRect dst{(left + right - static_cast<float>(word_drawn->w)) / 2,
                        (top + bottom - static_cast<float>(word_drawn->h)) / 2, static_cast<float>(word_drawn->w),
                        static_cast<float>(word_drawn->h)};
    out.copy(word_drawn->texture, word_drawn->serial, {0, 0, word_drawn->w, word_drawn->h}, dst, col,
             SDL_BLENDMODE_BLEND);
}

// Up to 2000 words nothing is dropped, however old. Above that, a word last drawn 121 or more
// frames ago goes, and the map may stay larger when its words are recent.
void TextPainter::end_frame() {
    if (words_.size() <= kSweepAbove) return;
    for (auto it = words_.begin(); it != words_.end();) {
        if (frame_ - it->second.last_used > kWordKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = words_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
