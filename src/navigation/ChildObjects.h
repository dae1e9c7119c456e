#pragma once
// A menu row's child objects, in the order the authoring tools use them.
#include <vector>

#include "platform/Component.h"

class ChildObjects : public platform::Component {
public:
    std::vector<platform::SceneObject*> children;

    static void describe(platform::Describe<ChildObjects>& d);
};
