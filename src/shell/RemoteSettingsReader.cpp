/*
 * Connects a component to the remote settings and reads the download base URL for its platform
 * from them.
 */
#include "shell/RemoteSettingsReader.h"

#include "platform/Component.h"
#include "platform/RemoteSettings.h"
#include "platform/Services.h"

void subscribe_and_fetch(platform::Component& reader, std::function<void()> apply_remote) {
    platform::RemoteSettings& remote = *reader.services().remote;
    // Subscribed before the fetch, so its completion finds the handler in place.
    remote.subscribe(reader, std::move(apply_remote));
    const platform::Attributes user, app;
    remote.fetch(user, app);
}

std::string remote_base_url(const platform::Component& reader, bool isIOS) {
    return reader.services().remote->text(isIOS ? "urlIOS" : "urlAndroid", "");
}
