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
    // Routes the runtime's touches to presses and scrolling from the next frame on.
    explicit View(Runtime& runtime);
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Adopts a window's renderer, whose size the window decides; otherwise one is made on a
    // software surface the size of the screen.
    void adopt_window(std::unique_ptr<Renderer> renderer);
    // Where decoded pixels come from: the runtime's image cache unless set otherwise.
    void set_pixel_source(PixelSource source);
    Renderer& renderer();
    InputRouter& input();
    // Draws a frame; with `settle`, first lets the pages on view decode so the frame shows them.
    void draw(bool settle);

private:
    Runtime& runtime_;
    PixelSource pixels_;
    bool windowed_ = false;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<InputRouter> input_;
};

void add_view_commands(ScriptRunner& runner, View& view);

}  // namespace engine
