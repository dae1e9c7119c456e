#include "platform/Component.h"

#include "platform/Scene.h"

namespace platform {

Scene& Component::scene() const { return object_->scene(); }
const Services& Component::services() const { return scene().services(); }
Log& Component::log() const { return *services().log; }
Tasks& Component::tasks() const { return *services().tasks; }
Random& Component::random() const { return *services().random; }
const Clock& Component::clock() const { return *services().clock; }

}  // namespace platform
