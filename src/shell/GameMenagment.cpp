/*
 * Sets up the download cache and the frame rate when the component starts, then switches two lists
 * of objects off and on. The lists are handled strictly in turn, and an unset entry ends the
 * start-up there.
 */
#include "shell/GameMenagment.h"

#include <string>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/Screen.h"
#include "platform/Services.h"

void GameMenagment::started() {
    platform::DownloadCache& cache = *services().download_cache;
    cache.set_compression(false);
    if (mClearChace) cache.delete_all();
    services().screen->set_target_frame_rate(60);
    // Hiding comes first, so an object in both lists ends up active. An unset entry here also
    // leaves all of `Active` untouched.
    if (!set_all(notActive, "notActive", false)) return;
    if (!set_all(Active, "Active", true)) return;
    log().info("hello");
}

bool GameMenagment::set_all(const std::vector<platform::SceneObject*>& list, const char* field, bool on) {
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (!is_set(list[k], "start", std::string(field) + "[" + std::to_string(k) + "]")) return false;
        list[k]->set_active(on);
    }
    return true;
}

void GameMenagment::Quit() { services().screen->quit(); }

void GameMenagment::describe(platform::Describe<GameMenagment>& d) {
    d.name("GameMenagment")
        .field<&GameMenagment::notActive>("notActive")
        .field<&GameMenagment::Active>("Active")
        .field<&GameMenagment::mClearChace>("mClearChace")
        .op<&GameMenagment::Quit>("Quit");
}
