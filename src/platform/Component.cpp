/*
 * Gives components their route to the scene's services and the shared checks that operations make
 * before acting. Every shortcut goes through the owning object to its scene, so none works while
 * object_ is still null, as in a component's constructor.
 */
#include "platform/Component.h"

#include <string>

#include "platform/Log.h"
#include "platform/Scene.h"

namespace platform {

Scene& Component::scene() const { return object_->scene(); }
const Services& Component::services() const { return scene().services(); }
Log& Component::log() const { return *services().log; }
Tasks& Component::tasks() const { return *services().tasks; }
Random& Component::random() const { return *services().random; }
const Clock& Component::clock() const { return *services().clock; }

// With a count of 3, positions 0 to 2 pass, while -1 and 3 are logged and refused; a count of 0
// refuses everything.
bool Component::has_position(std::int64_t x, std::size_t count, std::string_view op, std::string_view what) const {
    if (x >= 0 && static_cast<std::uint64_t>(x) < count) return true;
    std::string line = type().name;
    line.append(".").append(op).append(": no ").append(what).append(" at position ");
    line.append(std::to_string(x)).append(" of ").append(std::to_string(count));
    log().warning(line);
    return false;
}

bool Component::not_set(std::string_view op, std::string_view field) const {
    std::string line = type().name;
    line.append(".").append(op).append(": ").append(field).append(" is not set");
    log().warning(line);
    return false;
}

}  // namespace platform
