/*
 * Chooses one state of a named pair from the screen's rotation permissions and plays it on the
 * controller that Reset also works on. The permissions are read on each Play, so a later change of
 * them shows here only when Play is called again.
 */
#include "navigation/AnimationHandler.h"

#include "navigation/LandscapeAllowed.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/ui/AnimationController.h"

void AnimationHandler::Play(std::string name) {
    // The pairing is crossed: in landscape the "-portrait" state plays, upright the other.
    std::string state = std::move(name) + (landscape_allowed(*services().screen) ? "-portrait" : "-landscape");
    if (!is_set(anime, "Play", "anime")) return;
    anime->play(std::move(state));
}

void AnimationHandler::Reset() {
    // Without a controller both operations end here and change nothing.
    if (!is_set(anime, "Reset", "anime")) return;
    anime->rebind();
}

void AnimationHandler::describe(platform::Describe<AnimationHandler>& d) {
    d.name("AnimationHandler")
        .field<&AnimationHandler::anime>("anime")
        .op<&AnimationHandler::Play>("Play")
        .op<&AnimationHandler::Reset>("Reset");
}
