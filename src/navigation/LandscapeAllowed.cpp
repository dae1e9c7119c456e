/*
 * Reads the permissions, not how the device is held; one direction suffices.
 */
#include "navigation/LandscapeAllowed.h"

#include "platform/Screen.h"

bool landscape_allowed(const platform::Screen& screen) {
    return screen.autorotate(platform::Rotation::LandscapeLeft) || screen.autorotate(platform::Rotation::LandscapeRight);
}
