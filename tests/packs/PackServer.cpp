/*
 * Runs a small HTTP/1.1 server on its own thread, so a test can serve packs and then see what the
 * client asked for. The test's thread fills the path map and reads the request log, while the
 * server thread looks packs up and appends to the log; one mutex guards both. A complete request
 * is matched to a pack, logged with its status, answered, and its connection closed.
 */
#include "packs/PackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The value of a request header, "" when absent.
std::string header(const std::string& request, const std::string& name) {
    // The leading line break ties the match to the start of a header line, so the name inside a
    // value is not taken for the header.
    const std::string wanted = "\r\n" + lower(name) + ":";
    const std::string head = lower(request);
    const auto at = head.find(wanted);
    if (at == std::string::npos) return "";
    auto start = at + wanted.size();
    const auto end = request.find("\r\n", start);
    while (start < end && request[start] == ' ') ++start;
    return request.substr(start, end - start);
}

void send_all(int fd, const std::string& data) {
    for (std::size_t at = 0; at < data.size();) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE, which could end the test process.
        ssize_t n = ::send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
    }
}

}  // namespace

PackServer::PackServer() {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so the system picks a free one, and getsockname reads it back for
    // url().
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_fd_, 16) != 0 || ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("pack server: " + std::string(std::strerror(errno)));
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { loop(); });
}

PackServer::~PackServer() {
    // The flag must be set before the join, or loop() would not end; the thread uses the socket
    // until then.
    stopping_ = true;
    thread_.join();
    ::close(listen_fd_);
}

void PackServer::serve(const std::string& path, Pack pack) {
    std::lock_guard lock(mutex_);
    packs_[path] = std::move(pack);
}

std::string PackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<PackServer::Request> PackServer::requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<Request> out;
    for (const Request& r : requests_)
        if (r.path == path) out.push_back(r);
    return out;
}

int PackServer::answered(const std::string& path, int status) const {
    // requests() takes the lock itself; holding the non-recursive mutex here as well would
    // deadlock.
    int n = 0;
    for (const Request& r : requests(path)) n += r.answered == status;
    return n;
}

// One connection at a time: the app's checks and downloads come one after another.
void PackServer::loop() {
    while (!stopping_) {
        pollfd p{listen_fd_, POLLIN, 0};
        // The 20 ms timeout bounds how long an idle server takes to notice stopping_.
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        answer(fd);
        ::close(fd);
    }
}

void PackServer::answer(int fd) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && !stopping_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) < 0) return;
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // A client that closes or fails before the blank line gets no reply and no entry in the
        // log.
        if (n <= 0) return;
        request.append(buf, static_cast<std::size_t>(n));
    }
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4.
    const auto first = request.find(' ');
    const auto second = first == std::string::npos ? first : request.find(' ', first + 1);
    Request seen;
    seen.path = second == std::string::npos ? "" : request.substr(first + 1, second - first - 1);
    seen.if_none_match = header(request, "If-None-Match");
    seen.if_modified_since = header(request, "If-Modified-Since");

    Pack pack{"no such pack", "", "", 404};
    {
        std::lock_guard lock(mutex_);
        auto it = packs_.find(seen.path);
        if (it != packs_.end()) pack = it->second;
    }
    std::string validators;
    if (pack.status == 200) {
        if (!pack.etag.empty()) validators += "ETag: " + pack.etag + "\r\n";
        if (!pack.last_modified.empty()) validators += "Last-Modified: " + pack.last_modified + "\r\n";
    }
    // The date counts only when the request has no If-None-Match: a stale ETag with a matching
    // date still gets the whole pack. Dates are compared as text, not as earlier or later.
    const bool unchanged = pack.status == 200 && ((!pack.etag.empty() && seen.if_none_match == pack.etag) ||
                                                  (seen.if_none_match.empty() && !pack.last_modified.empty() &&
                                                   seen.if_modified_since == pack.last_modified));
    seen.answered = unchanged ? 304 : pack.status;
    {
        // Logged before the reply is sent, so a client that has its answer is sure to find the
        // request in requests().
        std::lock_guard lock(mutex_);
        requests_.push_back(seen);
    }
    if (unchanged) {
        send_all(fd, "HTTP/1.1 304 Not Modified\r\n" + validators + "Connection: close\r\n\r\n");
        return;
    }
    send_all(fd, "HTTP/1.1 " + std::to_string(pack.status) + " Status\r\n" + validators +
                     "Content-Length: " + std::to_string(pack.body.size()) + "\r\nConnection: close\r\n\r\n" +
                     pack.body);
}

}  // namespace testing_support
