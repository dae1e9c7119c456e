#pragma once
// Which control a press reaches: the topmost drawn thing under the point, then the nearest
// control on it or above it. Content scrolled out of its viewport cannot be touched.
#include "platform/Geometry.h"

namespace platform {
class Control;
class Scene;
}  // namespace platform

namespace engine {

// `world` is in interface units; null when no interactable control is reached.
platform::Control* control_under(const platform::Scene& scene, platform::Vec2 world);

}  // namespace engine
