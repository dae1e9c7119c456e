#pragma once
// Command-line flags shared by the programs that run a scene.
#include <string>

#include "engine/Runtime.h"

// Consumes the flag at argv[i] (and its value) when it is one of the runtime flags; returns
// false when it is not one. A bad value sets `error`.
bool parse_runtime_flag(int argc, char** argv, int& i, engine::RuntimeOptions& options, std::string& error);

// Usage lines of the runtime flags.
extern const char* runtime_flags_usage;
