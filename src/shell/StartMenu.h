#pragma once
// The smaller start-up component: only the frame rate.
#include "platform/Component.h"

class StartMenu : public platform::Component {
public:
    void started() override;

    static void describe(platform::Describe<StartMenu>& d);
};
