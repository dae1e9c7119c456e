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

// Bounds on a scene file, far above any real scene (the demo scene: about 0.5 MB, 25 levels of
// JSON, objects 11 deep), so that a hostile file is refused before it can exhaust the stack.
constexpr std::size_t max_scene_file_bytes = 16u << 20;
// Lists and records nested in one another, the document itself being level 1.
constexpr int max_scene_json_depth = 256;
// Objects under objects ("children"), a top-level object being level 1.
constexpr int max_scene_object_depth = 100;

struct SceneLoadError {
    std::string path;  // JSON path, "$.objects[0].components[1].Folder"
    std::string reason;
    std::string message() const { return path + ": " + reason; }
};

// JSON text to a value tree; false with the fault in `error`. Nesting deeper than `max_depth`
// is refused while parsing, before any tree of that depth exists.
bool parse_json(std::string_view text, platform::Value& out, SceneLoadError& error,
                int max_depth = max_scene_json_depth);

// How a scene file is read. `quickest` reads a plain, sound file in one pass, with no tree of
// the whole file, and any other file the `general` way, which alone says what is wrong with a
// file. `outline` is the quick way alone, for tests: a file it gives up on fails with the reason
// "not plain". Every way that loads a file makes the same scene of it.
enum class SceneReading { quickest, general, outline };

// Builds a scene from the text. Not live yet: the caller makes it live (created moments).
std::unique_ptr<platform::Scene> load_scene(std::string_view text, const platform::Services& services,
                                            SceneLoadError& error, SceneReading reading = SceneReading::quickest);
std::unique_ptr<platform::Scene> load_scene_file(const std::string& file, const platform::Services& services,
                                                 SceneLoadError& error);

// Stable order, defaults left out, two-space indentation, a final newline. A tree with objects
// deeper than max_scene_object_depth throws platform::SceneError (its file could not be loaded).
std::string save_scene(const platform::Scene& scene);
bool save_scene_file(const platform::Scene& scene, const std::string& file, std::string& error);

// Every registered field of a component, read-only state included.
platform::Value component_fields(const platform::Component& c);

}  // namespace engine
