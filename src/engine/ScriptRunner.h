#pragma once
// Headless scripts: one command a line; "#" starts a comment. Commands are kept in a table so
// that each part of the engine adds its own.
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Runtime.h"

namespace engine {

// A command's fault; the runner reports it as "script:LINE: reason" and stops with exit code 2.
struct ScriptError {
    std::string reason;
};

// Splits a line into words; a word in double quotes may hold spaces and the escapes \" \\ \n.
// A "#" that begins a word outside quotes ends the line.
std::vector<std::string> split_words(const std::string& line);

class ScriptRunner {
public:
    using Command = std::function<void(const std::vector<std::string>& args)>;

    ScriptRunner(Runtime& runtime, std::ostream& out);

    // Adds or replaces a command; `usage` is shown in errors, e.g. "press PATH".
    void add(const std::string& name, std::string usage, Command command);

    // Plays the script; 0 when it ran to its end, 2 after a script error (written to `err`).
    int run(std::istream& script, std::ostream& err);
    int run_file(const std::string& file, std::ostream& err);

    // Helpers for commands.
    platform::SceneObject& object(const std::string& path) const;
    platform::Component& component(platform::SceneObject& o, const std::string& type) const;
    static int parse_int(const std::string& word, const char* what);
    static platform::Arg parse_arg(platform::ArgKind kind, const std::string& word);
    void need_args(const std::vector<std::string>& args, std::size_t min, std::size_t max) const;

    Runtime& runtime() { return runtime_; }
    std::ostream& out() { return out_; }

private:
    struct Entry {
        std::string usage;
        Command run;
    };
    void add_builtin_commands();

    Runtime& runtime_;
    std::ostream& out_;
    std::map<std::string, Entry> commands_;
    const Entry* current_ = nullptr;
};

// The platform services' commands (engine/PlatformCommands.cpp).
void add_platform_commands(ScriptRunner& runner, Runtime& runtime);

}  // namespace engine
