/*
 * Drives a set of panel controllers as one group, together with the layout of the list they sit
 * in. Press closes whichever panels report the open state and then opens the chosen one; Close
 * rebinds them all and forces the list to arrange itself. Both walk Anime in order and stop at the
 * first unset entry, leaving the earlier panels already changed.
 */
#include "navigation/ButtonAnimationHandler.h"

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/VerticalLayoutGroup.h"

void ButtonAnimationHandler::Press(std::int32_t x) {
    if (!has_position(x, Anime.size(), "Press", "panel")) return;
    for (std::size_t k = 0; k < Anime.size(); ++k) {
        platform::AnimationController* a = Anime[k];
        // Stopping here also means panel x is not opened.
        if (!is_set(a, "Press", "Anime[" + std::to_string(k) + "]")) return;
        // Panels in another state are left alone, so their closing animation does not play for
        // nothing.
        if (a->current_state() == "openButton") a->play("closeButton");
    }
    // Opened last, so the pressed panel ends open even when it was open already.
    Anime[static_cast<std::size_t>(x)]->play("openButton");
}

std::string ButtonAnimationHandler::close_steps() {
    for (std::size_t k = 0; k < Anime.size(); ++k) {
        if (!Anime[k]) return "ButtonAnimationHandler.Close: Anime[" + std::to_string(k) + "] is not set";
        Anime[k]->rebind();
    }
    auto* list = object().get<platform::VerticalLayoutGroup>();
    if (!list) return "ButtonAnimationHandler.Close: no VerticalLayoutGroup on its scene object";
    // Two changes, each laid out at once; together they leave the spacing 0.01 larger.
    list->spacing += 1.0f;
    list->arrange();
    // With a spacing of 10 the first pass uses 11 and this one 10.01, so repeated calls add up.
    list->spacing += -0.99f;
    list->arrange();
    return {};
}

void ButtonAnimationHandler::Close() {
    if (std::string fault = close_steps(); !fault.empty()) log().warning(fault);
}

void ButtonAnimationHandler::describe(platform::Describe<ButtonAnimationHandler>& d) {
    d.name("ButtonAnimationHandler")
        .field<&ButtonAnimationHandler::Anime>("Anime")
        .op<&ButtonAnimationHandler::Press>("Press")
        .op<&ButtonAnimationHandler::Close>("Close");
}
