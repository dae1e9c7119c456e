/*
 * Looks the overlay up anew on each call as child 0 of its own object and caches nothing, so
 * callers must handle null.
 */
#include "shell/loadingless.h"

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"

platform::SceneObject* loadingless::overlay() const {
    platform::SceneObject* o = object().child(0);
    if (!o) log().warning("loadingless: the object \"" + object().name() + "\" has no child to show as the loading overlay");
    return o;
}

void loadingless::describe(platform::Describe<loadingless>& d) { d.name("loadingless"); }
