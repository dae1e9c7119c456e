#pragma once
// Command-line flags shared by the programs that run a scene.
#include <string>

#include "engine/Runtime.h"

// Consumes the flag at argv[i] (and its value) when it is one of the runtime flags; returns
// false when it is not one. A bad value sets `error`.
bool parse_runtime_flag(int argc, char** argv, int& i, engine::RuntimeOptions& options, std::string& error);

// Usage lines of the runtime flags.
extern const char* runtime_flags_usage;

// Gives the runtime the app's components and a log on standard output, then loads the scene;
// on failure prints "PROGRAM: FILE: reason" to standard error and returns false.
bool open_scene(engine::Runtime& runtime, const std::string& scene, const std::string& program);
