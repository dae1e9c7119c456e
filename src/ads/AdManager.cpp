#include "ads/AdManager.h"

#include <string>

#include "platform/Registry.h"
#include "platform/RemoteSettings.h"
#include "platform/Services.h"
#include "platform/ui/TextLabel.h"
#include "shell/RemoteSettingsReader.h"

void AdManager::started() {
    subscribe_and_fetch(*this, [this] { ApplyRemote(); });
}

void AdManager::ApplyRemote() {
    const platform::RemoteSettings& remote = *services().remote;
    adBool = remote.flag("adBool", false);
    adInt = remote.integer("adInt", 0);
    if (!is_set(text, "ApplyRemote", "text")) return;
    text->set_text((adBool ? "True " : "False ") + std::to_string(adInt));
}

void AdManager::describe(platform::Describe<AdManager>& d) {
    d.name("AdManager")
        .field<&AdManager::adBool>("adBool")
        .field<&AdManager::adInt>("adInt")
        .field<&AdManager::text>("text");
}
