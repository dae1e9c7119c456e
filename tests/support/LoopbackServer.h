#pragma once
// A small HTTP server on 127.0.0.1 for tests and benchmarks: scripted replies by path, each
// connection on its own thread, so a stalled reply never blocks another request.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LoopbackServer {
public:
    struct Reply {
        std::string data;                    // sent as is: status line, headers, body
        std::chrono::milliseconds hold{0};   // then the connection stays open and silent this long
        // Sent after `data` a piece at a time, one piece every `drip_every`: a slow server.
        std::string drip;
        std::size_t drip_piece = 0;
        std::chrono::milliseconds drip_every{0};

        // A complete answer with Content-Length.
        static Reply with_status(int status, const std::string& body);
        static Reply ok(const std::string& body) { return with_status(200, body); }
        // Bytes sent exactly as given, then silence for `hold`.
        static Reply raw(std::string data, std::chrono::milliseconds hold = {}) {
            Reply r;
            r.data = std::move(data);
            r.hold = hold;
            return r;
        }
    };

    LoopbackServer();  // listens on a free port of 127.0.0.1
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Replaces the reply for this path (query included); unknown paths get a 404.
    void route(const std::string& path, Reply reply);
    std::string url(const std::string& path) const;
    int port() const { return port_; }
    // Requests received for this path so far.
    int hits(const std::string& path) const;

private:
    void accept_loop();
    void serve(int fd);
    // Waits `d` or until the server stops.
    void pause(std::chrono::milliseconds d);

    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::condition_variable stop_cv_;
    std::map<std::string, std::shared_ptr<const Reply>> routes_;
    std::map<std::string, int> hits_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace testing_support
