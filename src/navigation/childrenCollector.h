#pragma once
// A menu row's text labels, in the order the authoring tools fill them.
#include <vector>

#include "platform/Component.h"

namespace platform {
class TextLabel;
}  // namespace platform

class childrenCollector : public platform::Component {
public:
    std::vector<platform::TextLabel*> childs;

    static void describe(platform::Describe<childrenCollector>& d);
};
