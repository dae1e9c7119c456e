#pragma once
// Text drawn from the DejaVu faces through SDL2_ttf. The library's font objects are not safe to
// share between threads, so every call holds one lock; drawing pages in parallel still pays off
// because glyph rendering is a small part of a page.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct _TTF_Font;

namespace demo {

// The page faces, and the interface's own bold sans face for the menu images.
enum class FontStyle { Regular, Bold, Italic, Mono, UiBold };

// Coverage of rendered text: 0 no ink, 255 full ink.
struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
};

class TextRenderer {
public:
    // Opens the faces in `font_dir`; throws std::runtime_error naming the missing file.
    explicit TextRenderer(std::string font_dir);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    int width(std::string_view text, FontStyle style, int px);
    int line_height(FontStyle style, int px);
    // Height of the face above its baseline; a rendered line has its baseline this far down.
    int ascent(FontStyle style, int px);
    TextMask render(std::string_view text, FontStyle style, int px);
    // Breaks at spaces so that no line is wider than `max_width` (a single long word stays whole).
    std::vector<std::string> wrap(std::string_view text, FontStyle style, int px, int max_width);

private:
    _TTF_Font* font(FontStyle style, int px);
    int width_locked(const std::string& text, FontStyle style, int px);

    std::string dir_;
    std::mutex mutex_;
    std::map<std::pair<int, int>, _TTF_Font*> fonts_;
};

}  // namespace demo
