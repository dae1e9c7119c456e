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
    // Beside the low-speed limit, which a server sending just above it never trips, the whole
    // transfer has a deadline: deadline_grace_seconds plus the expected size (the declared
    // length, or the bytes received so far when there is none) at min_average_bytes a second.
    long deadline_grace_seconds = 60;
    long min_average_bytes = 4096;
    // A download that fails on the way (cut short, timed out, no connection, 429, 502, 503,
    // 504) is asked again up to max_retries times, going on from its partial file where it can.
    // The waits double from retry_backoff_ms up to retry_backoff_cap_ms; a Retry-After of the
    // server is waited instead, up to retry_after_cap_ms.
    int max_retries = 3;
    long retry_backoff_ms = 500;
    long retry_backoff_cap_ms = 4000;
    long retry_after_cap_ms = 30'000;
    // A private CA's certificates (PEM), trusted beside the system's; empty: the system's only.
    std::string ca_file;
    // The system's trusted certificates: a folder of hashed names, or, where there is none, one
    // bundle file. Empty: libcurl's built-in ones.
    std::string system_ca_folder;
    std::string system_ca_bundle;
};

class WebClient final : public platform::Web {
public:
    WebClient(WebOptions options, platform::Tasks& tasks, platform::Log& log);
    // Requests still running are told to stop, so closing the app does not wait on a slow server.
    ~WebClient() override;

    platform::Async<platform::WebResponse> get(const std::string& url) override;
    platform::Async<platform::DownloadResult> download(const std::string& url, platform::DownloadTarget target) override;

    using Requester = std::function<platform::WebResponse(const std::string& url)>;
    // A blocking GET for other engine services' worker jobs. It holds copies of the options,
    // so it stays valid after the client is gone; `allow_file_urls` replaces the client's flag
    // for addresses that come from the app's own configuration, and a `max_bytes` above 0
    // lowers the size cap for small documents.
    Requester requester(bool allow_file_urls, std::size_t max_bytes = 0) const;

    const WebOptions& options() const { return options_; }

    // The address without its user info, query and fragment: what a log line may show.
    static std::string redacted(const std::string& url);
    // The CA file of the command line, else the environment's SSL_CERT_FILE, else none.
    static std::string ca_file_or_environment(const std::string& flag);
    // "file:///a/b%20c.json" for "/a/b c.json"; relative paths are made absolute first.
    static std::string file_url(const std::string& path);

    // The download itself, blocking: for worker jobs and benchmarks.
    static platform::DownloadResult perform_download(const WebOptions& options, const std::atomic<bool>& stop,
                                                     const std::string& url, const platform::DownloadTarget& target);

private:
    static platform::WebResponse perform(const WebOptions& options, const std::atomic<bool>& stop,
                                         const std::string& url);

    WebOptions options_;
    platform::Tasks& tasks_;
    platform::Log& log_;
    std::shared_ptr<std::atomic<bool>> stop_;
};

}  // namespace engine
