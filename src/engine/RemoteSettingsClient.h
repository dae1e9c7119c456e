#pragma once
// Remote settings: a JSON object of values fetched from the app's settings address on request.
// The last good document is kept in the data folder, so an offline start still has its values.
#include <chrono>
#include <memory>
#include <string>

#include "engine/WebClient.h"
#include "platform/RemoteSettings.h"

namespace platform {
class Files;
class Log;
class Tasks;
}  // namespace platform

namespace engine {

// Bounds on a settings document, whose values are one level deep in practice: nesting deeper
// than this many levels of objects and arrays (the document itself is level 1) is refused while
// parsing, so copies and saves of a document never recurse further.
constexpr int max_remote_settings_depth = 64;
// The stored record: a document the download limit let through, written compactly (numbers may
// come out longer than they came in), plus its source.
constexpr std::size_t max_stored_settings_bytes = std::size_t{4} << 20;

class RemoteSettingsClient final : public platform::RemoteSettings {
public:
    // Reads the stored record at once ({"source": address, "values": document}), when it came
    // from this client's address; fetches only when asked.
    RemoteSettingsClient(std::string url, WebClient::Requester request, std::string stored_path,
                         platform::Files& files, platform::Tasks& tasks, platform::Log& log);
    ~RemoteSettingsClient() override;

    void subscribe(platform::Component& owner, std::function<void()> handler) override;
    // The attribute records are accepted for the interface's sake; this backend has no use for them.
    void fetch(const platform::Attributes& user, const platform::Attributes& app) override;

    std::string text(const std::string& key, const std::string& fallback) const override;
    bool flag(const std::string& key, bool fallback) const override;
    std::int32_t integer(const std::string& key, std::int32_t fallback) const override;
    bool has_document() const override;

    // A fetch asked within this interval of the last good one's arrival is answered from it,
    // without a request; zero asks the network every time.
    static constexpr std::chrono::seconds default_reuse_interval{60};
    void set_reuse_interval(std::chrono::steady_clock::duration interval);

    const std::string& url() const { return url_; }
    const std::string& stored_path() const { return stored_path_; }

private:
    struct State;

    std::string url_;
    WebClient::Requester request_;
    std::string stored_path_;
    platform::Tasks& tasks_;
    platform::Log& log_;
    // Shared with fetches in flight, which may complete after this client is gone.
    std::shared_ptr<State> state_;
};

}  // namespace engine
