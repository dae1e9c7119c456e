/*
 * Serves scripted HTTP replies from background threads. One thread accepts connections and gives
 * each its own thread, which reads a single request head, looks up the route, sends one reply and
 * closes. The routes, the counters and the list of threads share one mutex, which is released
 * while a handler runs or bytes are sent. Waits are short polls or a condition variable tied to
 * the stop flag, so the destructor can end and join the threads. TLS differs only in the handshake
 * and in how Connection moves bytes.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testing_support {

// Port 0 lets the kernel choose and getsockname reads the choice back. The socket is closed
// without listening and the port is not reserved, so another process may take it later.
int unused_loopback_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

namespace {

const char* reason_of(int status) {
    switch (status) {
        case 200: return "OK";
        case 206: return "Partial Content";
        case 304: return "Not Modified";
        case 404: return "Not Found";
        case 416: return "Range Not Satisfiable";
        case 429: return "Too Many Requests";
        case 503: return "Service Unavailable";
        case 500: return "Internal Server Error";
        // Any other code still gets a reason text, which keeps the status line complete.
        default: return "Status";
    }
}

// Plain or TLS: the connection's bytes either way.
struct Connection {
    int fd = -1;
    // Null for a plain connection. The session belongs to serve(), which frees it.
    SSL* ssl = nullptr;

    // One write may take only part of the data, so this loops until all of it is out; false means
    // the peer is gone or the write failed.
    bool send_all(const char* data, std::size_t size) const {
        while (size > 0) {
            if (ssl) {
                // SSL_write takes an int length, so larger data goes out in chunks of at most 1 <<
                // 30 bytes.
                int n = SSL_write(ssl, data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
                if (n <= 0) return false;
                data += n;
                size -= static_cast<std::size_t>(n);
                continue;
            }
            // Without MSG_NOSIGNAL, a client that hung up would raise SIGPIPE and end the test
            // process.
            ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    ssize_t receive(char* buf, std::size_t size) const {
        if (ssl) return SSL_read(ssl, buf, static_cast<int>(size));
        return ::recv(fd, buf, size, 0);
    }
};

// Changes ASCII letters only, whatever the locale: 'A' is 0x41 and with bit 0x20 set becomes 0x61,
// 'a'.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
    return s;
}

}  // namespace

LoopbackServer::Reply LoopbackServer::Reply::with_status(int status, const std::string& body) {
    Reply r;
    r.data = "HTTP/1.1 " + std::to_string(status) + " " + reason_of(status) +
             "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body.size()) +
             "\r\nConnection: close\r\n\r\n" + body;
    return r;
}

std::string LoopbackServer::Request::header(const std::string& name) const {
    const std::string want = lower(name) + ":";
    // Starting at the first line break skips the request line. For "Range: bytes=5-" the name
    // compared is "range:" and the value returned is "bytes=5-"; the first matching line wins.
    std::size_t at = head.find("\r\n");
    while (at != std::string::npos && at + 2 < head.size()) {
        std::size_t end = head.find("\r\n", at + 2);
        // The head is stored without its closing blank line, so the last header has no line break
        // after it and ends with the text.
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(at + 2, end - at - 2);
        if (lower(line.substr(0, want.size())) == want) {
            std::string value = line.substr(want.size());
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            return value;
        }
        at = end;
    }
    return "";
}

// The checks run in a fixed order: an unchanged copy gets 304 before any range is looked at, then
// a refused range gets 416, then an honoured range moves the start. Whatever is left gets the body
// from `from` onwards.
LoopbackServer::Reply LoopbackServer::Resource::answer(const Request& request) const {
    std::string validators;
    if (!etag.empty()) validators += "ETag: " + etag + "\r\n";
    if (!last_modified.empty()) validators += "Last-Modified: " + last_modified + "\r\n";
    if (!date.empty()) validators += "Date: " + date + "\r\n";
    const std::string none_match = request.header("If-None-Match"), since = request.header("If-Modified-Since");
    // The date counts only when If-None-Match is absent, so a request whose ETag differs gets the
    // body even if its date matches.
    if ((!none_match.empty() && none_match == etag) ||
        (none_match.empty() && !since.empty() && since == last_modified)) {
        return Reply::raw("HTTP/1.1 304 Not Modified\r\n" + validators + "Connection: close\r\n\r\n");
    }
    std::size_t from = 0;
    const std::string range = request.header("Range"), if_range = request.header("If-Range");
    // Without If-Range the range applies unconditionally. With one that matches neither validator
    // the range is dropped and the whole body is sent.
    const bool current = if_range.empty() || if_range == etag || if_range == last_modified;
    if (!range.empty() && ranges == Ranges::refused) {
        return Reply::raw("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" +
                          std::to_string(body->size()) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
    // Only the open form is taken: "bytes=5-" has 8 characters, so the number is the 1 character
    // from position 6. A form such as "bytes=0-4" gets the full body.
    if (!range.empty() && ranges == Ranges::honoured && current && range.rfind("bytes=", 0) == 0 &&
        range.back() == '-') {
        from = std::stoull(range.substr(6, range.size() - 7));
        // A start equal to the size is already past the last byte, so a client that holds the
        // complete file gets 416.
        if (from >= body->size()) {
            return Reply::raw("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" +
                              std::to_string(body->size()) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        }
    }
    Reply r;
    const std::size_t size = body->size() - from;
    // From byte 4 of a 10-byte body this gives "bytes 4-9/10" and a length of 6. "bytes=0-" leaves
    // from at 0 and is answered as a plain 200.
    r.data = (from > 0 ? "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(from) + "-" +
                             std::to_string(body->size() - 1) + "/" + std::to_string(body->size()) + "\r\n"
                       : std::string("HTTP/1.1 200 OK\r\n")) +
             validators + "Content-Length: " + std::to_string(size) + "\r\nConnection: close\r\n\r\n";
    r.body = body;
    r.body_from = from;
    // Content-Length above still promises the full size, so a cut body looks to the client like a
    // broken transfer.
    r.body_size = cut_after > 0 ? std::min(cut_after, size) : size;
    return r;
}

LoopbackServer::LoopbackServer() : LoopbackServer(std::nullopt) {}

LoopbackServer::LoopbackServer(std::optional<Tls> tls) {
    if (tls) {
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        BIO* cert_bio = BIO_new_mem_buf(tls->certificate.data(), static_cast<int>(tls->certificate.size()));
        BIO* key_bio = BIO_new_mem_buf(tls->key.data(), static_cast<int>(tls->key.size()));
        X509* cert = PEM_read_bio_X509(cert_bio, nullptr, nullptr, nullptr);
        EVP_PKEY* key = PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr);
        bool ok = ctx && cert && key && SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
        // The context holds its own references once both are set, so these are released whether or
        // not loading worked.
        X509_free(cert);
        EVP_PKEY_free(key);
        BIO_free(cert_bio);
        BIO_free(key_bio);
        if (!ok) {
            // The destructor does not run when this constructor throws, so the context has to be
            // freed here.
            SSL_CTX_free(ctx);
            throw std::runtime_error("loopback server: the TLS certificate or key does not load");
        }
        tls_context_ = ctx;
    }
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) throw std::runtime_error("socket: " + std::string(std::strerror(errno)));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 64) != 0 ||
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        // Taken before close(), which may change errno.
        std::string why = std::strerror(errno);
        ::close(listen_fd_);
        throw std::runtime_error("loopback server: " + why);
    }
    port_ = ntohs(addr.sin_port);
    // Started last, because the new thread uses the listening socket at once.
    acceptor_ = std::thread([this] { accept_loop(); });
}

// The order matters. The flag is set under the mutex so that a thread entering pause() cannot miss
// the wake-up. The acceptor is joined first, after which connections_ no longer grows, and the
// lock is not held during the joins because the connection threads need it to finish. The socket
// and TLS context go once no thread uses them.
LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_cv_.notify_all();
    acceptor_.join();
    for (auto& t : connections_) t.join();
    ::close(listen_fd_);
    SSL_CTX_free(static_cast<SSL_CTX*>(tls_context_));
}

void LoopbackServer::route(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    // A request already being answered keeps the old reply alive through its shared pointer, so a
    // route may be replaced at any time.
    routes_[path] = {std::make_shared<const Reply>(std::move(reply)), {}};
}

void LoopbackServer::route(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[path] = {nullptr, std::move(handler)};
}

std::vector<std::string> LoopbackServer::requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = requests_.find(path);
    return it == requests_.end() ? std::vector<std::string>{} : it->second;
}

std::size_t LoopbackServer::body_bytes_sent(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = body_bytes_.find(path);
    return it == body_bytes_.end() ? 0 : it->second;
}

// No lock is needed, since the port and the context stay fixed after construction. The path must
// start with a slash.
std::string LoopbackServer::url(const std::string& path) const {
    return (tls_context_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
}

int LoopbackServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

void LoopbackServer::accept_loop() {
    while (!stopping_) {
        pollfd p{listen_fd_, POLLIN, 0};
        // The wait of 20 ms bounds how long a stop can go unnoticed.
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
    // Waiting releases the mutex, so other connections carry on. It may return early on a stop,
    // and callers with more to send check the flag afterwards.
    stop_cv_.wait_for(lock, d, [&] { return stopping_.load(); });
}

void LoopbackServer::serve(int fd) {
    if (!tls_context_) return serve_on(fd, nullptr);
    // TLS writes go through write(), not send(MSG_NOSIGNAL): a client that hung up must end
    // this connection, not the process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // The mask applies to this thread only, so the rest of the process keeps its signal handling.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    // A client that refuses the certificate ends the handshake; a silent one is not waited for.
    timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(tls_context_));
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) serve_on(fd, ssl);
    SSL_shutdown(ssl);
    // This leaves the descriptor open; the thread body in accept_loop() closes it.
    SSL_free(ssl);
    ERR_clear_error();
}

void LoopbackServer::serve_on(int fd, void* tls_session) {
    const Connection conn{fd, static_cast<SSL*>(tls_session)};
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        if (stopping_) return;
        // Bytes OpenSSL has already decrypted no longer show up on the socket, so polling for them
        // could wait for data that is already here.
        if (!conn.ssl || SSL_pending(conn.ssl) == 0) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) < 0) return;
            if (!(p.revents & (POLLIN | POLLHUP))) continue;
        }
        ssize_t n = conn.receive(buf, sizeof buf);
        // A client that leaves before its head is complete is not counted as a hit.
        if (n <= 0) return;
        request.append(buf, static_cast<std::size_t>(n));
    }
    // "GET /path HTTP/1.1"
    auto first = request.find(' ');
    auto second = first == std::string::npos ? first : request.find(' ', first + 1);
    Request q;
    // For "GET /settings.json HTTP/1.1" the spaces are at 3 and 18, so the 14 characters from 4
    // are the path. A head without two spaces gives an empty path.
    q.path = second == std::string::npos ? "" : request.substr(first + 1, second - first - 1);
    q.head = request.substr(0, request.find("\r\n\r\n"));

    Route route;
    {
        std::lock_guard lock(mutex_);
        // The old count is the index, so the first request gets 0. Counting comes before the route
        // lookup, so requests that end in a 404 are included.
        q.index = hits_[q.path]++;
        requests_[q.path].push_back(q.head);
        auto it = routes_.find(q.path);
        // The route is copied so that the lock can be dropped before the handler runs; a handler
        // may therefore call route() or hits() without deadlock.
        if (it != routes_.end()) route = it->second;
    }
    std::shared_ptr<const Reply> answer = route.fixed;
    if (route.handler) answer = std::make_shared<const Reply>(route.handler(q));
    if (!answer) answer = std::make_shared<const Reply>(Reply::with_status(404, "no such path"));
    const Reply& reply = *answer;
    // What went out after the headers, counted as it goes.
    auto head_end = reply.data.find("\r\n\r\n");
    // The 4 is the blank line itself. Data without one counts as no body bytes.
    std::size_t in_data = head_end == std::string::npos ? 0 : reply.data.size() - head_end - 4;
    auto count = [&](std::size_t n) {
        std::lock_guard lock(mutex_);
        body_bytes_[q.path] += n;
    };
    if (!conn.send_all(reply.data.data(), reply.data.size())) return;
    count(in_data);
    if (reply.body && reply.body_size > 0) {
        // Sending in pieces of 1 MiB lets the count grow during a long transfer, and the pieces
        // sent before a failure stay counted.
        constexpr std::size_t piece = std::size_t{1} << 20;
        for (std::size_t at = 0; at < reply.body_size; at += piece) {
            std::size_t n = std::min(piece, reply.body_size - at);
            if (!conn.send_all(reply.body->data() + reply.body_from + at, n)) return;
            count(n);
        }
    }
    // A piece size of 0 turns dripping off. Ten bytes in pieces of 4 go out as 4, 4 and 2, with a
    // pause before each piece, the first included.
    for (std::size_t at = 0; reply.drip_piece > 0 && at < reply.drip.size(); at += reply.drip_piece) {
        pause(reply.drip_every);
        if (stopping_) return;
        std::size_t n = std::min(reply.drip_piece, reply.drip.size() - at);
        if (!conn.send_all(reply.drip.data() + at, n)) return;
        count(n);
    }
    if (reply.hold.count() > 0) pause(reply.hold);
}

}  // namespace testing_support
