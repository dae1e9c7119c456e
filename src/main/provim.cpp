// provim: the study app. Headless, it plays a script on a scene.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "engine/Runtime.h"
#include "engine/ScriptRunner.h"
#include "engine/ViewCommands.h"
#include "main/Components.h"
#include "main/RuntimeFlags.h"

namespace {

const std::string usage = std::string(
    "usage: provim [--headless --script FILE] [--scene FILE] [flags]\n"
    "  --headless           run without a window; needs --script\n"
    "  --script FILE        play the commands of FILE (see docs/script.md)\n"
    "  --scene FILE         the scene to load (default: the demo scene)\n") + runtime_flags_usage;

int bad(const std::string& why) {
    std::cerr << "provim: " << why << "\n" << usage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    std::string script, scene = PROVIM_DEMO_SCENE;
    engine::RuntimeOptions options;
    options.builtins_dir = PROVIM_BUILTINS_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i], error;
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--script" || a == "--scene") {
            if (i + 1 >= argc) return bad(a + " needs a value");
            (a == "--script" ? script : scene) = argv[++i];
        } else if (parse_runtime_flag(argc, argv, i, options, error)) {
            if (!error.empty()) return bad(error);
        } else {
            return bad("unknown argument " + a);
        }
    }
    if (!headless) return bad("this build runs headless only: use --headless --script FILE");
    if (script.empty()) return bad("--headless needs --script FILE");

    options.headless = true;
    engine::Runtime runtime(options);
    register_all_components(runtime.registry());
    runtime.log().add_sink(engine::LogHub::stream_sink(std::cout));

    engine::SceneLoadError error;
    if (!runtime.load_scene_file(scene, error)) {
        std::cerr << "provim: " << scene << ": " << error.message() << "\n";
        return 1;
    }
    engine::ScriptRunner runner(runtime, std::cout);
    engine::View view(runtime);
    engine::add_view_commands(runner, view);
    return runner.run_file(script, std::cerr);
}
