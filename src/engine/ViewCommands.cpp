/*
 * Joins a runtime to a drawn screen and adds the script commands that need one. The renderer and
 * the input router are made on first use, so a script that neither draws nor touches pays for
 * neither. Both the commands and the input hook go through View's renderer() and input(), which
 * build what is lacking.
 */
#include "engine/ViewCommands.h"

#include <filesystem>

#include "engine/ImagePixels.h"
#include "engine/Runtime.h"
#include "engine/ScriptRunner.h"
#include "platform/Screen.h"

namespace engine {

// The hook captures this, so the destructor has to remove it. Once the router exists it runs at
// each call, even with no touches left.
View::View(Runtime& runtime) : runtime_(runtime), pixels_(pixel_source(runtime.image_cache())) {
    runtime_.set_input_hook([this] {
        // Nothing is drawn until a touch needs hit testing.
        if (input_ || runtime_.touch_input().touch_count() > 0)
            input().frame(runtime_.scene(), runtime_.touch_input());
    });
}

View::~View() {
    runtime_.set_input_hook(nullptr);
    runtime_.prefetcher().set_screen(nullptr);
}

// The router was built on the earlier renderer, so it is dropped and input() makes a new one on
// demand. A null renderer leaves windowed_ false, and the next renderer() call makes a headless
// one.
void View::adopt_window(std::unique_ptr<Renderer> renderer) {
    renderer_ = std::move(renderer);
    runtime_.prefetcher().set_screen(renderer_.get());
    windowed_ = renderer_ != nullptr;
    if (renderer_) renderer_->set_appearance(&runtime_.appearance());
    if (renderer_ && pixels_.get) renderer_->set_pixel_source(pixels_);
    input_.reset();
}

void View::set_pixel_source(PixelSource source) {
    pixels_ = std::move(source);
    if (renderer_) renderer_->set_pixel_source(pixels_);
}

// Without a screen service the size is 1080 x 1920. A headless surface is resized at each call to
// follow the screen; a window keeps its own size. When no renderer can be made this throws
// ScriptError, and a later call tries again.
Renderer& View::renderer() {
    int w = 1080, h = 1920;
    if (const platform::Screen* s = runtime_.services().screen) {
        w = s->width();
        h = s->height();
    }
    if (!renderer_) {
        std::string error;
        renderer_ = Renderer::headless(w, h, {PROVIM_FONT_REGULAR, PROVIM_FONT_BOLD}, runtime_.log(), error);
        if (!renderer_) throw ScriptError{"cannot draw: " + error};
        runtime_.prefetcher().set_screen(renderer_.get());
        renderer_->set_appearance(&runtime_.appearance());
        if (pixels_.get) renderer_->set_pixel_source(pixels_);
    } else if (!windowed_) {
        renderer_->resize(w, h);
    }
    return *renderer_;
}

InputRouter& View::input() {
    if (!input_) input_ = std::make_unique<InputRouter>(renderer());
    return *input_;
}

void View::draw(bool settle) {
    Renderer& r = renderer();
    r.draw(runtime_.scene());
    // The first draw is what asks for the decodes, so it has to come before the wait; the second
    // shows their result.
    if (settle && runtime_.scheduler().pending()) {
        // Decodes asked for by this frame finish before the frame that is kept.
        runtime_.idle(120);
        r.draw(runtime_.scene());
    }
}

// The commands keep references to both arguments, so runner and view must outlive any command run.
// A tap that hits no control is only logged and the script goes on.
void add_view_commands(ScriptRunner& runner, View& view) {
    runner.add("tap", "tap X Y", [&runner, &view](const auto& a) {
        runner.need_args(a, 2, 2);
        int x = ScriptRunner::parse_int(a[0], "x"), y = ScriptRunner::parse_int(a[1], "y");
        if (!view.input().tap(runner.runtime().scene(), {static_cast<float>(x), static_cast<float>(y)}))
            runner.runtime().log().info("tap " + a[0] + " " + a[1] + ": no control there");
    });
    // The extension check is case-sensitive, so "a.PNG" is refused, before any folder is made or
    // frame drawn.
    runner.add("screenshot", "screenshot FILE.png", [&runner, &view](const auto& a) {
        runner.need_args(a, 1, 1);
        std::filesystem::path p(a[0]);
        if (p.extension() != ".png") throw ScriptError{"screenshot needs a .png file name"};
        std::error_code ec;
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
        view.draw(true);
        std::string error;
        if (!view.renderer().save_png(p.string(), error)) throw ScriptError{error};
        runner.runtime().log().info("screenshot " + p.string());
    });
}

}  // namespace engine
