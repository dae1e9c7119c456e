/*
 * Runs a real nginx as a child process for the tests, out of a private temporary folder that holds
 * its filled-in config and its logs. The constructor picks free loopback ports and opens the
 * served files to the workers; launch() then writes the config, forks, and returns only once the
 * ports accept connections. stop() and start() end and relaunch the server on the same folder, and
 * pid_ tells them whether there is a child to signal and reap. What the server saw is read back
 * from its log files.
 */
#include "deploy/NginxServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/LoopbackServer.h"
#include "support/TestRuntime.h"

namespace testing_support {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* kMissing =
    "nginx was not found (on PATH, /usr/sbin or /sbin): install the Debian package nginx "
    "(scripts/setup installs it)";


// A refused connection means nothing listens yet, so launch() can poll this until the server is
// up.
bool accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// The search goes on after the inserted text, so a replacement may contain what it replaces:
// launch() turns "http {" into "http {" plus more lines without looping for ever.
void replace_all(std::string& s, const std::string& from, const std::string& to) {
    for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

// A file that does not exist reads as an empty string, so the logs can be asked for before nginx
// has made them.
std::string text_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A folder also needs the execute bit, or the files below it cannot be reached.
const auto kReadable = fs::perms::others_read | fs::perms::group_read;
const auto kEnterable = kReadable | fs::perms::others_exec | fs::perms::group_exec;

}  // namespace

// Only adds permission bits. A file put under the root after construction needs its own call,
// since a new or renamed file brings its own mode.
void NginxServer::share(const fs::path& p) const {
    // Run by root, nginx's workers run as nobody: what they read must be readable by all,
    // whatever the umask made of it.
    if (::geteuid() != 0) return;
    fs::permissions(p, fs::is_directory(p) ? kEnterable : kReadable, fs::perm_options::add);
    if (fs::is_directory(p))
        for (const auto& e : fs::recursive_directory_iterator(p))
            fs::permissions(e.path(), e.is_directory() ? kEnterable : kReadable, fs::perm_options::add);
}

std::string NginxServer::binary() {
    std::vector<std::string> dirs;
    if (const char* path = std::getenv("PATH")) {
        std::stringstream ss(path);
        for (std::string d; std::getline(ss, d, ':');)
            if (!d.empty()) dirs.push_back(d);
    }
    // The sbin folders come after PATH, as an ordinary user's PATH often lacks them.
    dirs.insert(dirs.end(), {"/usr/sbin", "/sbin", "/usr/local/sbin"});
    for (const auto& d : dirs) {
        const fs::path p = fs::path(d) / "nginx";
        if (::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

NginxServer::NginxServer(fs::path root, Tls tls) : NginxServer(std::move(root), std::string(), std::move(tls)) {}

NginxServer::NginxServer(fs::path root, std::string http_extra, std::optional<Tls> tls)
    : root_(std::move(root)), prefix_(make_temp_dir("nginx")), http_extra_(std::move(http_extra)), tls_(std::move(tls)) {
    if (binary().empty()) throw std::runtime_error(kMissing);
    fs::permissions(prefix_, kEnterable, fs::perm_options::add);
    share(root_);
    fs::create_directories(prefix_ / "temp");
    port_ = unused_loopback_port();
    if (tls_) tls_port_ = unused_loopback_port();
    // The destructor does not run when this constructor throws, so the folder is removed here.
    try {
        launch();
    } catch (...) {
        std::error_code ec;
        fs::remove_all(prefix_, ec);
        throw;
    }
}

NginxServer::~NginxServer() {
    stop();
    std::error_code ec;
    fs::remove_all(prefix_, ec);
}

void NginxServer::launch() {
    std::string conf = read_file(fs::path(PROVIM_SOURCE_DIR) / "deploy" / "nginx" / "nginx.conf.in");
    replace_all(conf, "@PREFIX@", prefix_.string());
    replace_all(conf, "@ROOT@", root_.string());
    replace_all(conf, "@CONTENT_CONF@", (fs::path(PROVIM_SOURCE_DIR) / "deploy" / "nginx" / "provim-content.conf").string());
    // A port another process took meanwhile: try the next free one.
    for (int attempt = 0;; ++attempt) {
        // Each attempt fills a fresh copy, because the port may differ from the last one.
        std::string filled = conf;
        replace_all(filled, "@LISTEN@", "127.0.0.1:" + std::to_string(port_));
        std::string extra = http_extra_;
        if (tls_)
            extra += "server {\n    listen 127.0.0.1:" + std::to_string(tls_port_) + " ssl;\n    server_name localhost;\n" +
                     "    ssl_certificate " + tls_->certificate.string() + ";\n    ssl_certificate_key " +
                     tls_->key.string() + ";\n    root " + root_.string() + ";\n    include " +
                     (fs::path(PROVIM_SOURCE_DIR) / "deploy" / "nginx" / "provim-content.conf").string() + ";\n}\n";
        // At the head of the http block, directives such as limit_rate are inherited by the
        // servers in it.
        replace_all(filled, "http {", "http {\n" + extra);
        write_file(prefix_ / "nginx.conf", filled);
        std::error_code ec;
        // An old "Address already in use" left in this log would be taken for a failure of this
        // attempt. The access log stays, so requests() keeps counting across restarts.
        fs::remove(prefix_ / "error.log", ec);

        // argv points into these strings, so they must outlive the fork; they are built before it
        // because allocating in the child is not async-signal-safe.
        const std::string program = binary(), p = prefix_.string(), c = (prefix_ / "nginx.conf").string(),
                          e = (prefix_ / "error.log").string(), out = (prefix_ / "stderr.log").string();
        std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("-p"), const_cast<char*>(p.c_str()),
                                   const_cast<char*>("-c"), const_cast<char*>(c.c_str()), const_cast<char*>("-e"),
                                   const_cast<char*>(e.c_str()), nullptr};
        // A test that crashes takes its server with it: the child asks for SIGTERM when its
        // parent dies. Only async-signal-safe calls between fork and exec.
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("could not start " + program + ": " + std::strerror(errno));
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            // If the parent died before prctl took effect, no signal would ever come; a changed
            // parent id shows that.
            if (::getppid() != parent) ::_exit(127);
            int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                ::dup2(fd, STDOUT_FILENO);
                ::dup2(fd, STDERR_FILENO);
                ::close(fd);
            }
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }

        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (accepts(port_) && (!tls_ || accepts(tls_port_))) return;
            int status = 0;
            // The child has exited and is now reaped, so its id is dropped: the system may give it
            // to another process, which stop() must not signal.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        const std::string why = error_log() + text_of(prefix_ / "stderr.log");
        stop();
        // Attempts count from 0, so five retries make six launches at most. Both ports are
        // renewed, as the message is not searched for which one was taken.
        if (why.find("Address already in use") != std::string::npos && attempt < 5) {
            port_ = unused_loopback_port();
            if (tls_) tls_port_ = unused_loopback_port();
            continue;
        }
        throw std::runtime_error("nginx did not start serving on port " + std::to_string(port_) + ": " + why);
    }
}

void NginxServer::stop() {
    // Makes a second stop() harmless, and keeps -1 away from kill(), where it would address every
    // process the user may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

void NginxServer::start(std::string http_extra) {
    // launch() overwrites pid_, so a running child has to be reaped first. The new directives
    // replace the former ones.
    stop();
    http_extra_ = std::move(http_extra);
    launch();
}

std::string NginxServer::base_url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

std::string NginxServer::https_base_url() const { return "https://localhost:" + std::to_string(tls_port_) + "/"; }

std::string NginxServer::url(const std::string& path) const { return base_url() + path; }

// A caller can note the size, act, and read from that index on: with 3 lines before, the new ones
// start at index 3.
std::vector<std::string> NginxServer::requests() const {
    std::vector<std::string> lines;
    std::stringstream ss(text_of(prefix_ / "access.log"));
    for (std::string line; std::getline(ss, line);) lines.push_back(line);
    return lines;
}

std::string NginxServer::error_log() const { return text_of(prefix_ / "error.log"); }

}  // namespace testing_support
