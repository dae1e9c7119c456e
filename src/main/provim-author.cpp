// provim-author: runs operations on a scene file, as content authors do, and saves the scene.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/SceneFile.h"
#include "engine/ScriptRunner.h"
#include "main/RuntimeFlags.h"
#include "main/SceneCheck.h"
#include "tools/ToolsComponents.h"
#include "platform/Binding.h"

namespace {

const std::string usage = std::string(
    "usage: provim-author --scene FILE [OPERATION]... --save FILE [flags]\n"
    "       provim-author check SCENE [--bundled DIR] [flags]\n"
    "  check: every menu row of the scene as a student's press would find it (its pack, images,\n"
    "  help and solution pages, answer keys); one line per problem, then a summary. Exit 1 on an\n"
    "  error. --bundled DIR is the folder a file URL base of downloads points at.\n"
    "  Loads the scene, runs each operation in command-line order (with the frames and tasks it\n"
    "  starts), then saves the scene. Operations:\n"
    "  --call PATH TYPE.OP [ARG]              call an operation of the object's component\n"
    "  --remove PATH                          remove the object and its children\n"
    "  --clone PATH --under PARENT [--name NAME]\n"
    "                                         copy the object, last under PARENT\n"
    "  --move PATH --under PARENT [--index K] move the object under PARENT (last, or at K),\n"
    "                                         keeping its local layout values\n"
    "  --keep-partial                         save even after a warning (a generator that stopped\n"
    "                                         keeps the rows it made before its fault)\n"
    "  A fault names the operation, exits non-zero and saves nothing. A warning while the\n"
    "  operations run (a generator's fault: the file and the reason) exits non-zero too, and\n"
    "  saves nothing unless --keep-partial.\n") + runtime_flags_usage;

// One operation: the command line's words for messages, and the script command it runs.
struct Step {
    std::string shown;
    std::vector<std::string> command;
};

bool is_option(const char* word) { return std::string(word).rfind("--", 0) == 0; }

// The words after an operation's option: `fixed` of them (none may look like an option), then
// each optional "--key VALUE" of `optional` that follows.
std::string take_step(int argc, char** argv, int& i, std::vector<Step>& steps, const std::string& command,
                      const std::vector<std::string>& fixed, const std::vector<std::string>& optional = {}) {
    const std::string option = argv[i];
    Step step{option, {command}};
    for (const std::string& what : fixed) {
        if (i + 1 >= argc || (!what.starts_with("--") && is_option(argv[i + 1])))
            return option + " needs " + what;
        if (what.starts_with("--")) {
            // A required key with its value: "--under PARENT".
            const std::string key = what.substr(0, what.find(' '));
            if (argv[i + 1] != key || i + 2 >= argc || is_option(argv[i + 2])) return option + " needs " + what;
            step.shown += std::string(" ") + argv[++i];
        }
        step.shown += std::string(" ") + argv[++i];
        step.command.push_back(argv[i]);
    }
    for (const std::string& key : optional) {
        if (i + 1 >= argc || argv[i + 1] != key) continue;
        if (i + 2 >= argc || is_option(argv[i + 2])) return option + " " + key + " needs a value";
        step.shown += " " + key + " " + argv[i + 2];
        step.command.push_back(argv[i + 2]);
        i += 2;
    }
    steps.push_back(std::move(step));
    return {};
}

// A script line that holds the words as they are, quoted.
std::string script_line(const std::vector<std::string>& words) {
    std::string line;
    for (const auto& w : words) {
        line += '"';
        for (char ch : w) line += (ch == '"' || ch == '\\') ? std::string("\\") + ch : std::string(1, ch);
        line += "\" ";
    }
    return line;
}

// "check SCENE [--bundled DIR] [flags]": the scene is loaded and started, then its rows checked.
int check(int argc, char** argv) {
    if (argc < 3 || is_option(argv[2])) return bad_arguments("provim-author", usage, "check needs SCENE");
    const std::string scene = argv[2];
    // The options after the scene, as the program's command line.
    std::vector<char*> rest{argv[0]};
    for (int i = 3; i < argc; ++i) rest.push_back(argv[i]);
    SceneCheckOptions check_options;
    engine::RuntimeOptions options;
    options.builtins_dir = PROVIM_BUILTINS_DIR;
    const std::vector<ProgramOption> own = {value_option("--bundled", check_options.bundled_dir)};
    if (auto code = parse_command_line("provim-author", usage, static_cast<int>(rest.size()), rest.data(), own, options))
        return *code;
    engine::Runtime runtime(options);
    if (!open_scene(runtime, scene, "provim-author", register_tools_components)) return 1;
    // The rows' start (answer lists) and the remote settings (base URLs) come first.
    runtime.settle();
    runtime.idle(600);
    SceneCheckResult result = check_scene(runtime.scene(), check_options, std::cout);
    std::cout << std::flush;
    return result.errors > 0 ? 1 : 0;
}

int run(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "check") return check(argc, argv);
    std::string scene, save;
    bool keep_partial = false;
    std::vector<Step> steps;
    engine::RuntimeOptions options;
    options.builtins_dir = PROVIM_BUILTINS_DIR;
    // --call PATH TYPE.OP, then ARG unless the next word is a flag.
    ProgramOption call{"--call", [&steps](int argc, char** argv, int& i) -> std::string {
                           if (i + 2 >= argc) return "--call needs PATH and TYPE.OP";
                           Step s{std::string("--call ") + argv[i + 1] + " " + argv[i + 2],
                                  {"call", argv[i + 1], argv[i + 2]}};
                           i += 2;
                           if (i + 1 < argc && !is_option(argv[i + 1])) {
                               s.shown += std::string(" ") + argv[i + 1];
                               s.command.push_back(argv[++i]);
                           }
                           steps.push_back(std::move(s));
                           return {};
                       }};
    ProgramOption remove{"--remove", [&steps](int argc, char** argv, int& i) {
                             return take_step(argc, argv, i, steps, "remove", {"PATH"});
                         }};
    ProgramOption clone{"--clone", [&steps](int argc, char** argv, int& i) {
                            return take_step(argc, argv, i, steps, "clone", {"PATH", "--under PARENT"}, {"--name"});
                        }};
    ProgramOption move{"--move", [&steps](int argc, char** argv, int& i) {
                           return take_step(argc, argv, i, steps, "move", {"PATH", "--under PARENT"}, {"--index"});
                       }};
    const std::vector<ProgramOption> own = {value_option("--scene", scene), value_option("--save", save), call, remove,
                                            clone, move, flag_option("--keep-partial", keep_partial)};
    if (auto code = parse_command_line("provim-author", usage, argc, argv, own, options)) return *code;
    if (scene.empty()) return bad_arguments("provim-author", usage, "--scene FILE is required");
    if (save.empty()) return bad_arguments("provim-author", usage, "--save FILE is required");

    engine::Runtime runtime(options);
    if (!open_scene(runtime, scene, "provim-author", register_tools_components)) return 1;
    // From the scene's start on, a warning is a fault of the run: a generator that stops on one
    // has left only part of its rows.
    int warnings = 0;
    runtime.log().add_sink([&warnings](platform::LogLevel level, std::string_view) {
        if (level == platform::LogLevel::Warning) ++warnings;
    });
    // Each operation runs as a script line would, then its frames and tasks run out.
    std::ostringstream printed;
    engine::ScriptRunner runner(runtime, printed);
    runtime.settle();
    runtime.idle(600);
    for (const auto& step : steps) {
        std::istringstream one(script_line(step.command));
        std::ostringstream fault;
        int rc = runner.run(one, fault);
        std::cout << printed.str() << std::flush;
        printed.str({});
        if (rc != 0) {
            // "script:1: no object at /App/Row" names a line the author never wrote.
            std::string reason = fault.str();
            if (reason.rfind("script:1: ", 0) == 0) reason.erase(0, 10);
            std::cerr << "provim-author: " << step.shown << ": " << reason << std::flush;
            return rc;
        }
        runtime.idle(600);
        // A removal ends with its frame, before the next operation sees the scene.
        if (runtime.scene().destroy_pending()) runtime.frame();
    }
    // An edit can leave what no scene file may hold (a binding whose target was removed): such a
    // scene is not saved.
    engine::SceneLoadError reload;
    std::string saved;
    try {
        saved = engine::save_scene(runtime.scene());
    } catch (const platform::SceneError& e) {
        reload = {e.path, e.reason};  // objects nested deeper than a scene file may hold
    }
    if (!reload.reason.empty() || !engine::load_scene(saved, runtime.services(), reload)) {
        std::cerr << "provim-author: the edited scene would not load again, so it is not saved: " << reload.message()
                  << "\n";
        return 1;
    }
    if (warnings > 0 && !keep_partial) {
        std::cerr << "provim-author: " << warnings << (warnings == 1 ? " warning" : " warnings")
                  << " while the operations ran (see the log above), so the scene is not saved;"
                     " --keep-partial saves what was made\n";
        return 1;
    }
    std::string err;
    if (!engine::save_scene_file(runtime.scene(), save, err)) {
        std::cerr << "provim-author: " << err << "\n";
        return 1;
    }
    return warnings > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    return run_program("provim-author", [&] { return run(argc, argv); });
}
