/*
 * Toggles one controller between two states, using its own flag instead of asking the controller.
 */
#include "navigation/PlayAnimation.h"

#include "platform/Registry.h"
#include "platform/ui/AnimationController.h"

void PlayAnimation::Play() {
    if (!is_set(anime, "Play", "anime")) return;
    anime->play(isOpened ? "closeButton" : "openButton");
    // Flipped after the check, so a press without a controller does not count.
    isOpened = !isOpened;
}

void PlayAnimation::describe(platform::Describe<PlayAnimation>& d) {
    d.name("PlayAnimation")
        .field<&PlayAnimation::anime>("anime")
        .state<&PlayAnimation::isOpened>("isOpened")
        .op<&PlayAnimation::Play>("Play");
}
