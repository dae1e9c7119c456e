#pragma once
// Command-line flags shared by the programs that run a scene.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Runtime.h"

// Consumes the flag at argv[i] (and its value) when it is one of the runtime flags; returns
// false when it is not one. A bad value sets `error`.
bool parse_runtime_flag(int argc, char** argv, int& i, engine::RuntimeOptions& options, std::string& error);

// Usage lines of the runtime flags.
extern const char* runtime_flags_usage;

// A program's own option: `take` consumes its values after argv[i] (moving i past them) and
// returns what is wrong with them, or an empty text.
struct ProgramOption {
    std::string name;
    std::function<std::string(int argc, char** argv, int& i)> take;
};

// An option of one value, stored in `out`.
ProgramOption value_option(std::string name, std::string& out);
// An option without a value that sets `out`.
ProgramOption flag_option(std::string name, bool& out);

// A program's command line: "--help", its own options, then the runtime flags. Returns the exit
// code when the program is to end now (0 after the usage, 2 after a bad argument), or nothing.
std::optional<int> parse_command_line(const std::string& program, const std::string& usage, int argc, char** argv,
                                      const std::vector<ProgramOption>& own, engine::RuntimeOptions& options);

// Prints "PROGRAM: why" and the usage on standard error; returns 2, the code of bad arguments.
int bad_arguments(const std::string& program, const std::string& usage, const std::string& why);

// Runs a program's body. A registration refused at start-up (a name given twice) ends it with
// "PROGRAM: reason" on standard error and code 1: nothing can run.
int run_program(const std::string& program, const std::function<int()>& body);

// Gives the runtime the app's components and a log on standard output, then loads the scene;
// on failure prints "PROGRAM: FILE: reason" to standard error and returns false.
// `more` registers further types before the scene loads (the authors' generators).
bool open_scene(engine::Runtime& runtime, const std::string& scene, const std::string& program,
                const std::function<void(platform::Registry&)>& more = {});
