/*
 * Changes the screen's orientation rules and passes requests for a new page fit to the study
 * screens. Landscape and Portrait share one helper and differ in the starting orientation and the
 * permitted turns. Neither fits a page again: that takes a separate call to ImageSize or
 * ImageSizeQuiz.
 */
#include "navigation/OrientationManager.h"

#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "screens/PhotoManager.h"
#include "screens/QuizManager.h"

using platform::Orientation;
using platform::Rotation;

namespace {

// Turns the screen to `first`, permits the turns of that shape alone (never upside down), then
// lets it follow the device among them.
void keep_to(platform::Screen& screen, Orientation first, bool portrait) {
    screen.set_orientation(first);
    screen.set_autorotate(Rotation::Portrait, portrait);
    screen.set_autorotate(Rotation::PortraitUpsideDown, false);
    screen.set_autorotate(Rotation::LandscapeLeft, !portrait);
    screen.set_autorotate(Rotation::LandscapeRight, !portrait);
    // Comes last, so the new permissions are in place before the screen starts following the
    // device.
    screen.set_orientation(Orientation::AutoRotation);
}

}  // namespace

// With `portrait` false both landscape turns are permitted, so landscape_allowed then holds; after
// Portrait it does not.
void OrientationManager::Landscape() { keep_to(*services().screen, Orientation::LandscapeLeft, false); }

void OrientationManager::Portrait() { keep_to(*services().screen, Orientation::Portrait, true); }

void OrientationManager::ImageSize() {
    // The viewer is looked up on each call, and without one nothing is fitted.
    if (auto* viewer = scene().require<PhotoManager>()) viewer->SetImageSize();
}

void OrientationManager::ImageSizeQuiz() {
    if (auto* quiz = scene().require<QuizManager>()) quiz->SetImageSize();
}

void OrientationManager::describe(platform::Describe<OrientationManager>& d) {
    d.name("OrientationManager")
        .op<&OrientationManager::Landscape>("Landscape")
        .op<&OrientationManager::Portrait>("Portrait")
        .op<&OrientationManager::ImageSize>("ImageSize")
        .op<&OrientationManager::ImageSizeQuiz>("ImageSizeQuiz");
}
