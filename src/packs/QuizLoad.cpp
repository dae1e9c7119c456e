#include "packs/QuizLoad.h"

#include "platform/Registry.h"
#include "shell/RemoteSettingsReader.h"

void QuizLoad::created() {
    subscribe_and_fetch(*this, [this] { ApplyRemote(); });
}

void QuizLoad::ApplyRemote() { config_url = remote_base_url(*this, isIOS); }

void QuizLoad::LoadPhotos() { press_entry(entry()); }

MenuEntry QuizLoad::entry() {
    MenuEntry e;
    e.kind = EntryKind::QuizLoad;
    e.self = this;
    e.bundle = &mBundle;
    e.quiz_name = &name;
    e.config_url = &config_url;
    e.stored_name = &myName;
    e.loading = &loading;
    return e;
}

void QuizLoad::describe(platform::Describe<QuizLoad>& d) {
    d.field<&QuizLoad::name>("name")
        .field<&QuizLoad::config_url>("config_url")
        .state<&QuizLoad::myName>("myName")
        .state<&QuizLoad::loading>("loading")
        .state<&QuizLoad::mBundle>("mBundle")
        .op<&QuizLoad::LoadPhotos>("LoadPhotos");
}
