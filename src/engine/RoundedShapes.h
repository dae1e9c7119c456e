#pragma once
// Upright rounded shapes (cards, outlines, a slider's track) on a software renderer, at the cost
// of their area. A shape is a list of triangles in one colour, as the geometry path would take
// it. SDL's software rasteriser snaps every vertex to a whole pixel, so a shape's pixels depend
// only on its snapped vertices relative to their top-left and on its colour: the first time a
// shape is seen it is rasterised once, by SDL itself, on a small surface of its own; from then
// on the fully covered cross through an opaque shape is a plain fill and only the four corners
// around it are blended from a small texture (a translucent shape is blended whole). The pixels
// are the ones the geometry path draws: each triangle there is blended from a surface of the
// same format, and the top-left rule keeps neighbouring triangles from covering a pixel twice.
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class PaintList;

class RoundedShapes {
public:
    // At most `max_shapes` shapes and `max_bytes` of texture pixels; the least recently drawn
    // goes first.
    explicit RoundedShapes(std::size_t max_shapes = 128, std::size_t max_bytes = 8u << 20);
    ~RoundedShapes();
    RoundedShapes(const RoundedShapes&) = delete;
    RoundedShapes& operator=(const RoundedShapes&) = delete;

    // Lists `count` vertices (whole triangles, all of one colour) on `out`, to be blended on
    // `sdl`, a software renderer whose blended triangles go through surfaces of `blend_format`.
    // False when the shape is not one this can draw as the geometry path would (then draw it
    // that way).
    bool draw(SDL_Renderer* sdl, PaintList& out, std::uint32_t blend_format, const SDL_Vertex* v, int count);

    // New bounds; drops the least recently drawn shapes beyond them.
    void set_bounds(std::size_t max_shapes, std::size_t max_bytes);
    // Lets every texture go; call before the SDL renderer they were made on goes.
    void clear();
    // After the frame is painted: lets go of the textures of shapes dropped while listing it.
    void end_frame();
    std::size_t size() const { return lru_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    struct Shape {
        std::vector<int> key;
        int width = 0, height = 0;
        // Relative to the top-left: rows [top, bottom) and columns [left, right) are fully
        // covered (a cross, filled plainly; empty when the shape is translucent). `edges` holds
        // the four corners around the cross, packed: the shape with the cross cut out.
        int top = 0, bottom = 0, left = 0, right = 0;
        SDL_Texture* edges = nullptr;  // null when nothing is left around the cross
        std::uint64_t serial = 0;
        std::size_t bytes = 0;
    };
    struct KeyHash {
        std::size_t operator()(const std::vector<int>& k) const;
    };

    friend struct ShapeMaker;
    void drop(std::list<Shape>::iterator it);

    std::size_t max_shapes_, max_bytes_;
    std::size_t bytes_ = 0;
    std::list<Shape> lru_;  // most recently drawn first
    std::vector<SDL_Texture*> retired_;
    std::unordered_map<std::vector<int>, std::list<Shape>::iterator, KeyHash> index_;
};

}  // namespace engine
