#pragma once
// Scene-bound starts of the two paper screens, and the emptying of the progress image.
#include "platform/Component.h"

class ppp : public platform::Component {
public:
    // ButtonStart on the practice test.
    void aaa();
    // ButtonStart on the exam paper viewer.
    void mmm();
    // The fill of the active "LoadingImg" image view to 0.
    void laodingg();

    static void describe(platform::Describe<ppp>& d);
};
