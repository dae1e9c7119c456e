#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

const char* reason_of(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

bool send_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

LoopbackServer::Reply LoopbackServer::Reply::with_status(int status, const std::string& body) {
    Reply r;
    r.data = "HTTP/1.1 " + std::to_string(status) + " " + reason_of(status) +
             "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body.size()) +
             "\r\nConnection: close\r\n\r\n" + body;
    return r;
}

LoopbackServer::LoopbackServer() {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) throw std::runtime_error("socket: " + std::string(std::strerror(errno)));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 64) != 0 ||
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        std::string why = std::strerror(errno);
        ::close(listen_fd_);
        throw std::runtime_error("loopback server: " + why);
    }
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_cv_.notify_all();
    acceptor_.join();
    for (auto& t : connections_) t.join();
    ::close(listen_fd_);
}

void LoopbackServer::route(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::make_shared<const Reply>(std::move(reply));
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int LoopbackServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

void LoopbackServer::accept_loop() {
    while (!stopping_) {
        pollfd p{listen_fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

void LoopbackServer::pause(std::chrono::milliseconds d) {
    std::unique_lock lock(mutex_);
    stop_cv_.wait_for(lock, d, [&] { return stopping_.load(); });
}

void LoopbackServer::serve(int fd) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        if (stopping_ || ::poll(&p, 1, 20) < 0) return;
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        request.append(buf, static_cast<std::size_t>(n));
    }
    // "GET /path HTTP/1.1"
    auto first = request.find(' ');
    auto second = first == std::string::npos ? first : request.find(' ', first + 1);
    std::string path = second == std::string::npos ? "" : request.substr(first + 1, second - first - 1);

    std::shared_ptr<const Reply> reply;
    {
        std::lock_guard lock(mutex_);
        ++hits_[path];
        auto it = routes_.find(path);
        if (it != routes_.end()) reply = it->second;
    }
    if (!reply) reply = std::make_shared<const Reply>(Reply::with_status(404, "no such path"));
    if (!send_all(fd, reply->data.data(), reply->data.size())) return;
    for (std::size_t at = 0; reply->drip_piece > 0 && at < reply->drip.size(); at += reply->drip_piece) {
        pause(reply->drip_every);
        if (stopping_) return;
        std::size_t n = std::min(reply->drip_piece, reply->drip.size() - at);
        if (!send_all(fd, reply->drip.data() + at, n)) return;
    }
    if (reply->hold.count() > 0) pause(reply->hold);
}

}  // namespace testing_support
