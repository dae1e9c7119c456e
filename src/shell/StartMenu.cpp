/*
 * Asks for 60 frames per second when its object starts, and nothing more.
 */
#include "shell/StartMenu.h"

#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/Services.h"

void StartMenu::started() { services().screen->set_target_frame_rate(60); }

void StartMenu::describe(platform::Describe<StartMenu>& d) { d.name("StartMenu"); }
