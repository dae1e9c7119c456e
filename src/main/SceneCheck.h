#pragma once
// The content check of `provim-author check`: every menu row of a loaded scene, looked at as a
// student's press would, before a student presses it. One line per problem:
//   error ROW PACK page PAGE: WHAT        (PACK is "-" for pages held in the scene)
// then "N rows checked: E errors, W warnings".
#include <ostream>
#include <string>

namespace platform {
class Scene;
}  // namespace platform

struct SceneCheckOptions {
    // The folder a file URL base points at; empty: the base URL the rows hold is followed.
    std::string bundled_dir;
};

struct SceneCheckResult {
    int rows = 0;
    int errors = 0;
    int warnings = 0;
};

// Checks the rows of a scene that has started (its rows hold their base URL and answer lists).
SceneCheckResult check_scene(const platform::Scene& scene, const SceneCheckOptions& options, std::ostream& out);
