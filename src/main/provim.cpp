// provim: the study app. In a window by default; headless, it plays a script on a scene.
#include <iostream>
#include <optional>
#include <string>

#include "engine/Runtime.h"
#include "engine/ScriptRunner.h"
#include "engine/ViewCommands.h"
#include "engine/Window.h"
#include "main/RuntimeFlags.h"

namespace {

// The program's own options come first and the flags shared through RuntimeFlags.h are appended,
// so both usage errors below print the complete list.
const std::string usage = std::string(
    "usage: provim [--headless] [--script FILE] [--scene FILE] [flags]\n"
    "  --headless           run without a window; needs --script\n"
    "  --script FILE        play the commands of FILE (see docs/script.md); in a window,\n"
    "                       before the student takes over\n"
    "  --scene FILE         the scene to load (default: the demo scene)\n") + runtime_flags_usage;

// Returns the process exit code: the parser's when it ends the run, 1 without a display or an
// opened scene, otherwise the script's or the window's.
int run(int argc, char** argv) {
    bool headless = false;
    std::string script, scene = PROVIM_DEMO_SCENE;
    engine::RuntimeOptions options;
    options.builtins_dir = PROVIM_BUILTINS_DIR;
    // Parsing fills the three locals through these entries; `scene` keeps the demo scene when
    // --scene is absent.
    const std::vector<ProgramOption> own = {flag_option("--headless", headless), value_option("--script", script),
                                            value_option("--scene", scene)};
    // A value means the run ends here with that code; an empty optional means carry on.
    if (auto code = parse_command_line("provim", usage, argc, argv, own, options)) return *code;
    // With no window a script is the sole source of input. An empty FILE counts as no script.
    if (headless && script.empty()) return bad_arguments("provim", usage, "--headless needs --script FILE");
    if (!headless && !engine::display_available()) {
        std::cerr << "provim: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); use --headless --script FILE\n";
        return 1;
    }

    options.headless = headless;
    engine::Runtime runtime(options);
    if (!open_scene(runtime, scene, "provim")) return 1;
    // Runner and view are built on the runtime and declared after it, so they are destroyed before
    // it.
    engine::ScriptRunner runner(runtime, std::cout);
    engine::View view(runtime);
    engine::add_view_commands(runner, view);
    if (headless) return runner.run_file(script, std::cerr);

    std::string window_error;
    engine::WindowOptions window;
    // The callback captures locals by reference, which is sound because they outlive this call.
    // Without a script it yields 0.
    int code = engine::run_window(runtime, view, window, window_error, [&] {
        return script.empty() ? 0 : runner.run_file(script, std::cerr);
    });
    if (!window_error.empty()) std::cerr << "provim: " << window_error << "\n";
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    return run_program("provim", [&] { return run(argc, argv); });
}
