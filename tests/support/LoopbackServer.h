#pragma once
// A small HTTP server on 127.0.0.1 for tests and benchmarks: scripted replies by path, each
// connection on its own thread, so a stalled reply never blocks another request. Replies may
// be made per request (seeing its headers), a file may be served as a static server would
// (validators, ranges, conditional requests), and the server may speak TLS.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// A port of 127.0.0.1 that was free a moment ago and on which nothing listens now.
int unused_loopback_port();

class LoopbackServer {
public:
    struct Reply {
        std::string data;                    // sent as is: status line, headers, body
        std::chrono::milliseconds hold{0};   // then the connection stays open and silent this long
        // Sent after `data` a piece at a time, one piece every `drip_every`: a slow server.
        std::string drip;
        std::size_t drip_piece = 0;
        std::chrono::milliseconds drip_every{0};
        // Sent after `data` (before any drip) without a copy: `body_size` bytes from `body_from`.
        std::shared_ptr<const std::string> body;
        std::size_t body_from = 0;
        std::size_t body_size = 0;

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

    struct Request {
        std::string path;
        std::string head;  // the request line and headers as received
        int index = 0;     // 0 for the first request of this path, 1 for the next, ...
        // A header's value ("" when absent); the name in any case.
        std::string header(const std::string& name) const;
    };
    using Handler = std::function<Reply(const Request&)>;

    // A file as a static server serves it: its validators, a Date, `Range: bytes=N-` (honoured
    // while If-Range matches, ignored, or refused with 416), If-None-Match and
    // If-Modified-Since (304 on an exact match).
    struct Resource {
        enum class Ranges { honoured, ignored, refused };
        std::shared_ptr<const std::string> body;
        std::string etag;
        std::string last_modified;
        std::string date;
        Ranges ranges = Ranges::honoured;
        // The connection closes after this many bytes of the body: a transfer cut short.
        std::size_t cut_after = 0;

        Reply answer(const Request& request) const;
    };

    // PEM texts of the certificate chain and key a TLS server presents.
    struct Tls {
        std::string certificate;
        std::string key;
    };

    LoopbackServer();  // listens on a free port of 127.0.0.1
    explicit LoopbackServer(std::optional<Tls> tls);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Replaces the reply for this path (query included); unknown paths get a 404.
    void route(const std::string& path, Reply reply);
    void route(const std::string& path, Handler handler);
    std::string url(const std::string& path) const;
    int port() const { return port_; }
    // Requests received for this path so far.
    int hits(const std::string& path) const;
    // Their heads, in order of arrival.
    std::vector<std::string> requests(const std::string& path) const;
    // Bytes after the headers of the replies sent for this path, as far as they went out.
    std::size_t body_bytes_sent(const std::string& path) const;

private:
    void accept_loop();
    void serve(int fd);
    void serve_on(int fd, void* tls_session);
    // Waits `d` or until the server stops.
    void pause(std::chrono::milliseconds d);

    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::condition_variable stop_cv_;
    // A fixed reply is shared, not copied, by the requests it answers.
    struct Route {
        std::shared_ptr<const Reply> fixed;
        Handler handler;
    };
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
    std::map<std::string, std::vector<std::string>> requests_;
    std::map<std::string, std::size_t> body_bytes_;
    void* tls_context_ = nullptr;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace testing_support
