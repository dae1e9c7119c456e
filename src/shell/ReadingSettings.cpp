/*
 * Keeps two switches in step with the settings store, the appearance and their labels. The stored
 * values are read once in created; after that each toggle flips its member, stores it as 1 or 0
 * and calls apply, which passes on both states.
 */
#include "shell/ReadingSettings.h"

#include "platform/Appearance.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/ui/TextLabel.h"

namespace {

// The stored choices are found by these names, so renaming a key loses what was saved under it.
constexpr const char* kNightKey = "NightReading";
constexpr const char* kTextSizeKey = "TextSize";

}  // namespace

void ReadingSettings::created() {
    const platform::SettingsStore& settings = *services().settings;
    night_ = settings.get(kNightKey) == 1;
    large_text_ = settings.get(kTextSizeKey) == 1;
    apply();
}

void ReadingSettings::ToggleNight() {
    night_ = !night_;
    services().settings->set(kNightKey, night_ ? 1 : 0);
    apply();
}

void ReadingSettings::ToggleTextSize() {
    large_text_ = !large_text_;
    services().settings->set(kTextSizeKey, large_text_ ? 1 : 0);
    apply();
}

void ReadingSettings::apply() {
    // The appearance may be absent; the state lines still follow the switches then.
    if (platform::Appearance* look = services().appearance) {
        look->set_night_reading(night_);
        look->set_large_text(large_text_);
    }
    if (NightState) NightState->set_text(night_ ? "Ndezur" : "Fikur");
    if (TextSizeState) TextSizeState->set_text(large_text_ ? "E madhe" : "Normale");
}

void ReadingSettings::describe(platform::Describe<ReadingSettings>& d) {
    d.name("ReadingSettings")
        .field<&ReadingSettings::NightState>("NightState")
        .field<&ReadingSettings::TextSizeState>("TextSizeState")
        .op<&ReadingSettings::ToggleNight>("ToggleNight")
        .op<&ReadingSettings::ToggleTextSize>("ToggleTextSize");
}
