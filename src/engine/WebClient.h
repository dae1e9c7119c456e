#pragma once
// The web client on libcurl: each GET runs on a worker thread and completes on the main thread.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/Web.h"

namespace platform {
class Log;
class Tasks;
}  // namespace platform

namespace engine {

struct WebOptions {
    // File URLs read local files: only for content the app itself points at.
    bool allow_file_urls = false;
    // A body larger than this ends the request instead of filling memory.
    std::size_t max_bytes = std::size_t{512} << 20;
    long connect_timeout_ms = 10'000;
    // A transfer slower than low_speed_bytes per second for low_speed_seconds is given up.
    long low_speed_bytes = 1024;
    long low_speed_seconds = 15;
};

class WebClient final : public platform::Web {
public:
    WebClient(WebOptions options, platform::Tasks& tasks, platform::Log& log);
    // Requests still running are told to stop, so closing the app does not wait on a slow server.
    ~WebClient() override;

    platform::Async<platform::WebResponse> get(const std::string& url) override;

    using Requester = std::function<platform::WebResponse(const std::string& url)>;
    // A blocking GET for other engine services' worker jobs. It holds copies of the options,
    // so it stays valid after the client is gone; `allow_file_urls` replaces the client's flag
    // for addresses that come from the app's own configuration.
    Requester requester(bool allow_file_urls) const;

    const WebOptions& options() const { return options_; }

    // The address without its user info, query and fragment: what a log line may show.
    static std::string redacted(const std::string& url);
    // "file:///a/b%20c.json" for "/a/b c.json"; relative paths are made absolute first.
    static std::string file_url(const std::string& path);

private:
    static platform::WebResponse perform(const WebOptions& options, const std::atomic<bool>& stop,
                                         const std::string& url);

    WebOptions options_;
    platform::Tasks& tasks_;
    platform::Log& log_;
    std::shared_ptr<std::atomic<bool>> stop_;
};

}  // namespace engine
