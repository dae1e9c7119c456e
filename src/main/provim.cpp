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
#include "main/Components.h"

namespace {

const char* usage =
    "usage: provim [--headless --script FILE] [--scene FILE] [--seed N] [--builtins DIR]\n"
    "  --headless       run without a window; needs --script\n"
    "  --script FILE    play the commands of FILE (see docs/script.md)\n"
    "  --scene FILE     the scene to load (default: the demo scene)\n"
    "  --seed N         seed the random generators, so a run repeats exactly\n"
    "  --builtins DIR   the built-in resources folder\n";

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
        std::string a = argv[i];
        auto value = [&](const char* flag) -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            (void)flag;
            return std::string(argv[++i]);
        };
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--script" || a == "--scene" || a == "--seed" || a == "--builtins") {
            auto v = value(a.c_str());
            if (!v) return bad(a + " needs a value");
            if (a == "--script") script = *v;
            else if (a == "--scene") scene = *v;
            else if (a == "--builtins") options.builtins_dir = *v;
            else {
                char* end = nullptr;
                errno = 0;
                unsigned long long s = std::strtoull(v->c_str(), &end, 10);
                if (v->empty() || *end != '\0' || errno == ERANGE || (*v)[0] == '-') return bad("--seed needs a whole number");
                options.seed = static_cast<std::uint64_t>(s);
            }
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
    return runner.run_file(script, std::cerr);
}
