#pragma once
// The importer of the two lesson entries (PhotoLoad, a123): pages and help pages split by name
// length, the points file, the title, title image and group from the menu tree around the
// pressed row, then the lesson viewer started and the lesson screen brought forward.
#include "platform/Packs.h"

namespace platform {
class Component;
class SceneObject;
}  // namespace platform

// `entry` is the pressed entry; `overlay` the loading overlay to hide (null for a123, which has
// none). A missing viewer, menu tree or UselessManager stops the import at that step (logged);
// the help pages and the points file are guarded and never stop it.
void import_lesson(platform::Component& entry, const platform::PackHandle& pack, platform::SceneObject* overlay);
