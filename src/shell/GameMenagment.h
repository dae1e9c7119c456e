#pragma once
// The scene's start-up: the platform's own download cache, the frame rate, the objects shown and
// hidden at start; and the control that ends the app.
#include <vector>

#include "platform/Component.h"

class GameMenagment : public platform::Component {
public:
    // Deactivated at start, in order; then `Active` activated, in order.
    std::vector<platform::SceneObject*> notActive;
    std::vector<platform::SceneObject*> Active;
    // Empties the platform's own download cache at start (never the pack cache "AssetData").
    bool mClearChace = false;

    void started() override;
    // Asks the platform to end the app.
    void Quit();

    static void describe(platform::Describe<GameMenagment>& d);

private:
    // Sets every object of `list` to `on`; false (logged) at the first entry that is not set.
    bool set_all(const std::vector<platform::SceneObject*>& list, const char* field, bool on);
};
