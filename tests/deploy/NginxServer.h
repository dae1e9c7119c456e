#pragma once
// A real nginx on loopback serving a folder through the content config the repository ships
// (deploy/nginx): run as the test's own user in the foreground, everything it writes (pid, logs,
// temporary files, the filled-in config) under a temporary prefix of its own.
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

class NginxServer {
public:
    // Also served over HTTPS with this certificate (PEM, followed by any intermediate) and key,
    // on a second port: the TLS site of docs/deploy.md.
    struct Tls {
        std::filesystem::path certificate, key;
    };

    // Serves `root` on a free port of 127.0.0.1. `http_extra` is added to the http block (a test's
    // own directives, such as a rate limit). Throws with the reason when nginx is not installed
    // or does not start.
    explicit NginxServer(std::filesystem::path root, std::string http_extra = {}, std::optional<Tls> tls = {});
    NginxServer(std::filesystem::path root, Tls tls);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // The nginx program: on PATH or in the system folders; "" when there is none.
    static std::string binary();

    std::string base_url() const;                    // "http://127.0.0.1:PORT/"
    std::string url(const std::string& path) const;  // base URL + path (no leading "/")
    int port() const { return port_; }
    std::string https_base_url() const;  // "https://localhost:PORT/", with Tls only

    // Fast shutdown: open connections are cut. `start` serves again on the same port, with
    // `http_extra` in place of the earlier one.
    void stop();
    void start(std::string http_extra = {});

    // One line per request answered: `"GET /path HTTP/1.1" STATUS BODY_BYTES range="..." ...`.
    std::vector<std::string> requests() const;
    // A file or folder the test put in the served folder after the start: readable by the
    // server's workers too (the start does this for what is there already).
    void share(const std::filesystem::path& p) const;
    std::string error_log() const;

private:
    void launch();

    std::filesystem::path root_, prefix_;
    std::string http_extra_;
    std::optional<Tls> tls_;
    int port_ = 0, tls_port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace testing_support
