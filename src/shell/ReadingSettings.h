#pragma once
// Night reading and the larger text size: each a switch the student turns in the about panel,
// kept in the settings store ("NightReading", "TextSize": 1 on, anything else off) and handed to
// the platform's appearance, which the engine paints by. The stored choice is applied when the
// scene is loaded, so the first frame is already painted by it.
#include "platform/Component.h"

namespace platform {
class TextLabel;
}

class ReadingSettings : public platform::Component {
public:
    // The switches' state lines: "Ndezur" or "Fikur", "E madhe" or "Normale". Either may be unset.
    platform::TextLabel* NightState = nullptr;
    platform::TextLabel* TextSizeState = nullptr;

    void ToggleNight();
    void ToggleTextSize();
    void created() override;

    bool night_reading() const { return night_; }
    bool large_text() const { return large_text_; }

    static void describe(platform::Describe<ReadingSettings>& d);

private:
    void apply();

    bool night_ = false;
    bool large_text_ = false;
};
