#pragma once
// Scene files: JSON, {"objects": [...]}. An object is {"name", "active", "rect",
// "components", "children"}; a component is {"type": T, field: value, ...}. A bad file fails
// with the JSON path of the fault and the reason, and loads nothing.
#include <memory>
#include <string>
#include <string_view>

#include "platform/Scene.h"
#include "platform/Value.h"

namespace engine {

struct SceneLoadError {
    std::string path;  // JSON path, "$.objects[0].components[1].Folder"
    std::string reason;
    std::string message() const { return path + ": " + reason; }
};

// JSON text to a value tree; false with the fault in `error`.
bool parse_json(std::string_view text, platform::Value& out, SceneLoadError& error);

// Builds a scene from the text. Not live yet: the caller makes it live (created moments).
std::unique_ptr<platform::Scene> load_scene(std::string_view text, const platform::Services& services,
                                            SceneLoadError& error);
std::unique_ptr<platform::Scene> load_scene_file(const std::string& file, const platform::Services& services,
                                                 SceneLoadError& error);

// Stable order, defaults left out, two-space indentation, a final newline.
std::string save_scene(const platform::Scene& scene);
bool save_scene_file(const platform::Scene& scene, const std::string& file, std::string& error);

// Every registered field of a component, read-only state included.
platform::Value component_fields(const platform::Component& c);

}  // namespace engine
