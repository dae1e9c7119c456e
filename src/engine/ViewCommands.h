#pragma once
// Script commands that need the drawn screen: `tap X Y` and `screenshot FILE.png`. Headless,
// the screen is a software surface the size of the screen service's screen.
#include <functional>
#include <memory>

#include "engine/InputRouter.h"
#include "engine/Renderer.h"

namespace engine {

class Runtime;
class ScriptRunner;

// The drawn view of a runtime: its renderer (made when first needed) and input routing.
class View {
public:
    explicit View(Runtime& runtime) : runtime_(runtime) {}
    // Adopts a renderer (a window's); otherwise one is made on a software surface.
    void adopt(std::unique_ptr<Renderer> renderer);
    // Where decoded pixels come from; set before the first draw.
    void set_pixel_source(PixelSource source);
    Renderer& renderer();
    InputRouter& input();
    // Draws a frame; with `settle`, first lets the pages on view decode so the frame shows them.
    void draw(bool settle);

private:
    Runtime& runtime_;
    PixelSource pixels_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<InputRouter> input_;
};

void add_view_commands(ScriptRunner& runner, View& view);

}  // namespace engine
