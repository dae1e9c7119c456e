#pragma once
// Marks the loading overlay: the first child of the object carrying it. The menu entries that
// show the overlay find this marker by scene lookup on every press.
#include "platform/Component.h"

class loadingless : public platform::Component {
public:
    // The overlay (child 0), or null (logged) when the marker's object has no child.
    platform::SceneObject* overlay() const;

    static void describe(platform::Describe<loadingless>& d);
};
