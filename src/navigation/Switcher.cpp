#include "navigation/Switcher.h"

#include <string>

#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/ImageView.h"
#include "screens/PhotoPytjet.h"
#include "screens/PhotoTest.h"

bool Switcher::play(const char* operation, std::string name) {
    if (!is_set(anime, operation, "anime")) return false;
    anime->play(std::move(name));
    return true;
}

void Switcher::playAnime(std::string name) { (void)play("playAnime", std::move(name)); }

void Switcher::OrientAnime(std::string name) {
    if (!play("OrientAnime", std::move(name))) return;
    // Guarded and silent: a scene without a paper viewer, or one holding no pages (a practice
    // test was opened), just plays the state.
    PhotoPytjet* viewer = scene().find<PhotoPytjet>();
    if (!viewer || viewer->pytjet.empty() || !viewer->PytjaImage) return;
    viewer->ButtonStart();
}

void Switcher::OrientAnimePortrait(std::string name) {
    if (!play("OrientAnimePortrait", std::move(name))) return;
    // Practice test reset, guarded and silent: it stops at the first thing missing.
    if (PhotoTest* test = scene().find<PhotoTest>()) {
        test->pytjet.clear();
        if (test->PytjaImage) {
            test->PytjaImage->object().set_active(false);
            test->i = 0;
            test->j = 0;
        }
    }
    // Exam paper reset, guarded: it runs whatever became of the practice reset.
    if (PhotoPytjet* viewer = scene().find<PhotoPytjet>()) {
        viewer->pytjet.clear();
        viewer->i = 0;
        viewer->counter = 0;
    }
}

void Switcher::describe(platform::Describe<Switcher>& d) {
    d.name("Switcher")
        .field<&Switcher::anime>("anime")
        .op<&Switcher::playAnime>("playAnime")
        .op<&Switcher::OrientAnime>("OrientAnime")
        .op<&Switcher::OrientAnimePortrait>("OrientAnimePortrait");
}
