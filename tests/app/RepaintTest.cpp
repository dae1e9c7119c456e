// Painting only what changed since the last frame gives, at every step of the demo tour, the
// pixels a whole frame gives; and a still screen paints nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "engine/ScriptRunner.h"
#include "engine/ViewCommands.h"
#include "main/Components.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

std::vector<unsigned char> pixels_of(engine::Renderer& r) {
    int pitch = 0;
    const auto* p = static_cast<const unsigned char*>(r.frame_pixels(pitch));
    if (!p) return {};
    return {p, p + static_cast<std::ptrdiff_t>(pitch) * r.height()};
}

// The first row where two frames differ, or -1.
int first_row_apart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int rows) {
    if (a.size() != b.size() || rows <= 0) return 0;
    const std::size_t pitch = a.size() / static_cast<std::size_t>(rows);
    for (int y = 0; y < rows; ++y)
        if (std::memcmp(a.data() + pitch * static_cast<std::size_t>(y), b.data() + pitch * static_cast<std::size_t>(y),
                        pitch) != 0)
            return y;
    return -1;
}

}  // namespace

TEST(Repaint, EveryStepOfTheTourPaintsWhatAWholeFrameWould) {
    auto dir = make_temp_dir("repaint");
    engine::RuntimeOptions o;
    o.seed = 1;
    o.builtins_dir = PROVIM_BUILTINS_DIR;
    o.data_dir = (dir / "data").string();
    o.headless = true;
    engine::Runtime runtime(o);
    register_all_components(runtime.registry());
    engine::SceneLoadError error;
    ASSERT_TRUE(runtime.load_scene_file(PROVIM_DEMO_SCENE, error)) << error.message();
    std::ostringstream out;
    engine::ScriptRunner runner(runtime, out);
    engine::View view(runtime);
    engine::add_view_commands(runner, view);

    std::ifstream tour(PROVIM_SOURCE_DIR "/content/tour.script");
    ASSERT_TRUE(tour) << "no tour script";
    int steps = 0, still = 0, partly = 0;
    for (std::string line; std::getline(tour, line);) {
        if (line.empty() || line[0] == '#') continue;
        // Screenshots go to the test's own folder.
        for (std::size_t at; (at = line.find("out/tour/")) != std::string::npos;)
            line.replace(at, 9, (dir / "").string());
        std::istringstream one(line);
        std::ostringstream err;
        ASSERT_EQ(runner.run(one, err), 0) << line << ": " << err.str();

        engine::Renderer& r = view.renderer();
        // Pages decoding on the workers land before the frames compared: the frame kept is one
        // after which nothing is in flight that the next one could show.
        r.draw(runtime.scene());
        for (int i = 0; i < 5 && (runtime.scheduler().pending() || r.waiting()); ++i) {
            runtime.idle(120);
            r.draw(runtime.scene());
        }
        const engine::ScreenArea painted = r.last_painted();
        const std::vector<unsigned char> changed = pixels_of(r);
        ASSERT_FALSE(changed.empty());
        r.set_repaint_changes(false);
        r.draw(runtime.scene());
        r.set_repaint_changes(true);
        const int apart = first_row_apart(changed, pixels_of(r), r.height());
        ASSERT_EQ(apart, -1) << "after `" << line << "` the frame painted " << painted.x << "," << painted.y << " "
                             << painted.w << "x" << painted.h << " differs from a whole frame from row " << apart;
        ++steps;
        if (painted.empty()) ++still;
        else if (painted.w * painted.h < r.width() * r.height()) ++partly;
        // Nothing changed since: the next frame paints nothing.
        r.draw(runtime.scene());
        EXPECT_TRUE(r.last_painted().empty()) << "after `" << line << "` a still screen painted "
                                              << r.last_painted().w << "x" << r.last_painted().h;
    }
    // The tour both stands still and changes part of a screen: both ways were compared.
    EXPECT_GT(steps, 200);
    EXPECT_GT(still, 10);
    EXPECT_GT(partly, 10);
}
