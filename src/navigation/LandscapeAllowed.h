#pragma once
// "Landscape allowed": the screen currently permits auto-rotation to landscape-left or to
// landscape-right. The app takes it as its sign of being in landscape.
namespace platform {
class Screen;
}

bool landscape_allowed(const platform::Screen& screen);
