#pragma once
// Shows one scene object. Both operations only ever show it: nothing here hides it again.
#include "platform/Component.h"

class EmptyUseless : public platform::Component {
public:
    platform::SceneObject* empty = nullptr;

    // Shows `empty`.
    void Active();
    // Shows `empty` too, despite its name.
    void Activent();

    static void describe(platform::Describe<EmptyUseless>& d);

private:
    void show(const char* operation);
};
