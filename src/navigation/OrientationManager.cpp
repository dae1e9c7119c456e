#include "navigation/OrientationManager.h"

#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "screens/PhotoManager.h"
#include "screens/QuizManager.h"

using platform::Orientation;
using platform::Rotation;

void OrientationManager::Landscape() {
    platform::Screen& screen = *services().screen;
    screen.set_orientation(Orientation::LandscapeLeft);
    screen.set_autorotate(Rotation::Portrait, false);
    screen.set_autorotate(Rotation::PortraitUpsideDown, false);
    screen.set_autorotate(Rotation::LandscapeLeft, true);
    screen.set_autorotate(Rotation::LandscapeRight, true);
    screen.set_orientation(Orientation::AutoRotation);
}

void OrientationManager::Portrait() {
    platform::Screen& screen = *services().screen;
    screen.set_orientation(Orientation::Portrait);
    screen.set_autorotate(Rotation::Portrait, true);
    screen.set_autorotate(Rotation::PortraitUpsideDown, false);
    screen.set_autorotate(Rotation::LandscapeLeft, false);
    screen.set_autorotate(Rotation::LandscapeRight, false);
    screen.set_orientation(Orientation::AutoRotation);
}

void OrientationManager::ImageSize() {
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
