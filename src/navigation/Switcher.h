#pragma once
// Plays the panel animations of the study screens and, on the way into or out of a paper,
// re-shows the exam paper's current question page or clears the practice and paper screens.
#include <string>

#include "platform/Component.h"

namespace platform {
class AnimationController;
}  // namespace platform

class Switcher : public platform::Component {
public:
    platform::AnimationController* anime = nullptr;

    // Plays `name` on `anime`.
    void playAnime(std::string name);
    // Plays `name`, then (guarded) shows the paper viewer's current question page.
    void OrientAnime(std::string name);
    // Plays `name`, then (each guarded) empties the practice test and the paper viewer.
    void OrientAnimePortrait(std::string name);

    static void describe(platform::Describe<Switcher>& d);

private:
    // False, after logging, when `anime` is not set.
    bool play(const char* operation, std::string name);
};
