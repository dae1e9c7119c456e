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
#include "platform/Registry.h"
#include "platform/Binding.h"

namespace {

const std::string usage = std::string(
    "usage: provim-author --scene FILE [--call PATH TYPE.OP [ARG]]... --save FILE [flags]\n"
    "  Loads the scene, runs each operation in order (with the frames and tasks it starts),\n"
    "  then saves the scene.\n") + runtime_flags_usage;

int bad(const std::string& why) {
    std::cerr << "provim-author: " << why << "\n" << usage;
    return 2;
}

struct Call {
    std::string path, op;
    std::optional<std::string> arg;
};

}  // namespace

int main(int argc, char** argv) try {
    std::string scene, save;
    std::vector<Call> calls;
    engine::RuntimeOptions options;
    options.builtins_dir = PROVIM_BUILTINS_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i], error;
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
        } else if (a == "--scene" || a == "--save") {
            if (i + 1 >= argc) return bad(a + " needs a value");
            (a == "--scene" ? scene : save) = argv[++i];
        } else if (a == "--call") {
            if (i + 2 >= argc) return bad("--call needs PATH and TYPE.OP");
            Call c{argv[i + 1], argv[i + 2], std::nullopt};
            i += 2;
            if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) c.arg = argv[++i];
            calls.push_back(std::move(c));
        } else if (parse_runtime_flag(argc, argv, i, options, error)) {
            if (!error.empty()) return bad(error);
        } else {
            return bad("unknown argument " + a);
        }
    }
    if (scene.empty()) return bad("--scene FILE is required");
    if (save.empty()) return bad("--save FILE is required");

    engine::Runtime runtime(options);
    if (!open_scene(runtime, scene, "provim-author")) return 1;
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
} catch (const platform::RegistryError& e) {
    // A registration refused at start-up (a name given twice): nothing can run.
    std::cerr << "provim-author: " << e.what() << "\n";
    return 1;
}
