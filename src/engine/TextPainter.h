#pragma once
// Text labels on screen: the bundled fonts at each pixel size, the label's words laid out on
// its layout rectangle, and a texture for each word drawn, so a screen of text costs a copy a
// word once drawn. Word textures belong to one SDL renderer: clear() before that renderer goes.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/TextLayout.h"
#include "platform/Geometry.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace platform {
class SceneObject;
}

namespace engine {

class InterfacePalette;
class PaintList;

struct ScreenMapping;

struct RendererFonts {
    std::string regular;
    std::string bold;
};

class TextPainter {
public:
    TextPainter() = default;
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // Starts the font engine and opens both fonts; false with the reason when it cannot.
    bool open(const RendererFonts& fonts, std::string& error);

    // Draws the object's text label, if it has one, placed by `mapping`: in its ink from
    // `palette` when one is given, and up to `scale` times its size where the larger text still
    // fits its box (see draw()).
    void draw(SDL_Renderer* renderer, PaintList& out, const platform::SceneObject& o, const ScreenMapping& mapping,
              const InterfacePalette* palette = nullptr, float scale = 1);
    // Draws one line of regular text centred in a screen box, `px` pixels high or smaller where
    // the box is narrow; nothing where it would be too small to read.
    void draw_centred(SDL_Renderer* renderer, PaintList& out, const std::string& text, int px, platform::Colour colour, float left,
                      float top, float right, float bottom);
    // A frame draws between these two; the end of a frame lets go of words long unused.
    void begin_frame() { ++frame_; }
    void end_frame();
    // Lets every word texture go (fonts stay open).
    void clear();

private:
    struct Word {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::int64_t last_used = 0;
        std::uint64_t serial = 0;
    };
    // A label's words laid out at one pixel size.
    struct Laid {
        int px = 0, sub_px = 0, skip = 0;
        TTF_Font* base = nullptr;
        TTF_Font* sub = nullptr;
        LaidText text;
        float block() const { return static_cast<float>(skip) * static_cast<float>(text.line_widths.size()); }
        float widest() const;
    };
    bool lay_out(const std::string& text, bool bold, bool wrap, int px, float width, Laid& out);
    TTF_Font* font(int px, bool bold);
    const Word* word(SDL_Renderer* renderer, const std::string& text, int px, bool bold);

    RendererFonts fonts_;
    // The font files, read once: every size opens from them (from the file, each size would
    // read it again in thousands of small seeks and reads).
    std::vector<unsigned char> regular_, bold_;
    std::map<std::pair<int, bool>, TTF_Font*> open_;
    std::map<std::string, Word> words_;
    std::int64_t frame_ = 0;
};

}  // namespace engine
