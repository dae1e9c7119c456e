#pragma once
// A pack server on loopback that answers conditional requests itself: each path has a body with
// an ETag and a Last-Modified; a request whose If-None-Match names the ETag, or whose
// If-Modified-Since repeats the Last-Modified, gets a 304. It keeps the validators each request
// carried, so a test can see what the app sent.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class PackServer {
public:
    struct Pack {
        std::string body;
        std::string etag;           // sent as is, quotes included; empty: none
        std::string last_modified;  // empty: none
        int status = 200;           // another status answers with it and no validators
    };
    struct Request {
        std::string path;
        std::string if_none_match;
        std::string if_modified_since;
        int answered = 0;
    };

    PackServer();
    ~PackServer();
    PackServer(const PackServer&) = delete;
    PackServer& operator=(const PackServer&) = delete;

    void serve(const std::string& path, Pack pack);
    std::string url(const std::string& path) const;
    std::vector<Request> requests(const std::string& path) const;
    int answered(const std::string& path, int status) const;

private:
    void loop();
    void answer(int fd);

    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Pack> packs_;
    std::vector<Request> requests_;
    std::thread thread_;
};

}  // namespace testing_support
