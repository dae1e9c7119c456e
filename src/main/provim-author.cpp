// provim-author: runs operations on a scene file, as content authors do, and saves the scene.
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/SceneFile.h"
#include "engine/ScriptRunner.h"
#include "main/RuntimeFlags.h"
#include "tools/ToolsComponents.h"
#include "platform/Binding.h"

namespace {

const std::string usage = std::string(
    "usage: provim-author --scene FILE [--call PATH TYPE.OP [ARG]]... --save FILE [flags]\n"
    "  Loads the scene, runs each operation in order (with the frames and tasks it starts),\n"
    "  then saves the scene.\n") + runtime_flags_usage;

struct Call {
    std::string path, op;
    std::optional<std::string> arg;
};

int run(int argc, char** argv) {
    std::string scene, save;
    std::vector<Call> calls;
    engine::RuntimeOptions options;
    options.builtins_dir = PROVIM_BUILTINS_DIR;
    // --call PATH TYPE.OP, then ARG unless the next word is a flag.
    ProgramOption call{"--call", [&calls](int argc, char** argv, int& i) -> std::string {
                           if (i + 2 >= argc) return "--call needs PATH and TYPE.OP";
                           Call c{argv[i + 1], argv[i + 2], std::nullopt};
                           i += 2;
                           if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) c.arg = argv[++i];
                           calls.push_back(std::move(c));
                           return {};
                       }};
    const std::vector<ProgramOption> own = {value_option("--scene", scene), value_option("--save", save), call};
    if (auto code = parse_command_line("provim-author", usage, argc, argv, own, options)) return *code;
    if (scene.empty()) return bad_arguments("provim-author", usage, "--scene FILE is required");
    if (save.empty()) return bad_arguments("provim-author", usage, "--save FILE is required");

    engine::Runtime runtime(options);
    if (!open_scene(runtime, scene, "provim-author", register_tools_components)) return 1;
    // Each operation runs as a script line would, then its frames and tasks run out.
    engine::ScriptRunner runner(runtime, std::cout);
    runtime.settle();
    runtime.idle(600);
    for (const auto& c : calls) {
        std::vector<std::string> words{"call", c.path, c.op};
        if (c.arg) words.push_back(*c.arg);
        std::string line;
        for (const auto& w : words) {
            line += '"';
            for (char ch : w) line += (ch == '"' || ch == '\\') ? std::string("\\") + ch : std::string(1, ch);
            line += "\" ";
        }
        std::istringstream one(line);
        if (int rc = runner.run(one, std::cerr); rc != 0) return rc;
        runtime.idle(600);
    }
    std::string err;
    if (!engine::save_scene_file(runtime.scene(), save, err)) {
        std::cerr << "provim-author: " << err << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return run_program("provim-author", [&] { return run(argc, argv); });
}
