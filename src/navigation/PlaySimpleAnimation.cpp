/*
 * Passes the caller's state name to the controller unchanged, with no orientation suffix and no
 * record of what was played.
 */
#include "navigation/PlaySimpleAnimation.h"

#include "platform/Registry.h"
#include "platform/ui/AnimationController.h"

void PlaySimpleAnimation::Play(std::string name) {
    if (!is_set(anime, "Play", "anime")) return;
    anime->play(std::move(name));
}

void PlaySimpleAnimation::describe(platform::Describe<PlaySimpleAnimation>& d) {
    d.name("PlaySimpleAnimation").field<&PlaySimpleAnimation::anime>("anime").op<&PlaySimpleAnimation::Play>("Play");
}
