// HTTPS against TLS servers on loopback with certificates the test makes: a private CA given
// with --ca-file (or SSL_CERT_FILE) is trusted beside the system's certificates, never instead
// of them, and verification stays on for everything else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/WebClient.h"
#include "main/RuntimeFlags.h"
#include "support/LoopbackServer.h"
#include "support/TestCertificates.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The client is built on the test's scheduler, so this thread has to drain that scheduler while it
// waits for the download to end. The 20 s bound turns a download that hangs into a failed check
// instead of a test run that never ends.
platform::DownloadResult run(engine::WebClient& web, TestRuntime& t, const std::string& url,
                             const platform::DownloadTarget& target) {
    auto op = web.download(url, target);
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!op.done() && std::chrono::steady_clock::now() < deadline) {
        t.runtime.scheduler().drain(false);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(op.done()) << "download did not end";
    // The timeout check above does not return, so the operation is asked again here and its value
    // is read only when there is one. After a timeout the caller gets a default result and its own
    // checks still run.
    return op.done() ? op.value() : platform::DownloadResult{};
}

}  // namespace

TEST(WebClientTls, APrivateCaIsTrustedBesideTheSystemsTable) {
    TestRuntime t;
    const fs::path root = make_temp_dir("web-tls");
    TestCa own("provim test private CA");
    // Stands in for a CA of the system's store.
    TestCa system("provim test system CA");
    const std::string own_file = (root / "own-ca.pem").string();
    write_file(own_file, own.certificate());
    // The system's store in both of its forms: a folder of hashed names, and one bundle file.
    const fs::path folder = root / "certs";
    fs::create_directories(folder);
    // OpenSSL finds a CA in a folder by a file name made from the hash of its subject, so the
    // certificate has to be stored under that name to be found.
    write_file(folder / system.hashed_name(), system.certificate());
    const std::string bundle = (root / "bundle.pem").string();
    write_file(bundle, system.certificate());

    LoopbackServer by_own(own.issue());
    LoopbackServer by_system(system.issue());
    LoopbackServer by_itself(self_signed());
    // The same path and body on the three servers leave the certificate as what tells them apart.
    for (LoopbackServer* s : {&by_own, &by_system, &by_itself}) s->route("/pack", LoopbackServer::Reply::ok("the pack"));

    struct Case {
        const char* name;
        LoopbackServer* server;
        std::string ca_file;
        bool folder_store;  // the system's store is the folder (else the bundle alone)
        bool trusted;
    };
    const std::vector<Case> cases = {
        {"private CA, given", &by_own, own_file, true, true},
        {"private CA, not given", &by_own, "", true, false},
        {"private CA, given, a bundle for the system", &by_own, own_file, false, true},
        {"the system's CA with a private one given", &by_system, own_file, true, true},
        {"the system's CA with a private one given, a bundle for the system", &by_system, own_file, false, true},
        {"self-signed, a private CA given", &by_itself, own_file, true, false},
        {"self-signed, none given", &by_itself, "", true, false},
        {"private CA, the file missing", &by_own, (root / "absent.pem").string(), true, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        engine::WebOptions options;
        // Should a refused certificate be retried by mistake, the 1 ms waits let the case end
        // quickly and fail on its count of attempts, not on the 20 s limit.
        options.retry_backoff_ms = 1;
        options.retry_backoff_cap_ms = 1;
        options.ca_file = c.ca_file;
        // Without a private CA the client leaves libcurl's store alone, which does not know
        // the test's "system" CA; that case is the real system store.
        options.system_ca_folder = c.folder_store ? folder.string() : (root / "no-such-folder").string();
        // The bundle is set in every case. Where the folder above does not exist, the bundle is
        // what remains for the system's store.
        options.system_ca_bundle = bundle;
        engine::WebClient web(options, t.runtime.scheduler(), t.runtime.log());
        // The case number in the name keeps a file saved by an earlier case from passing for this
        // one's.
        const auto target = platform::DownloadTarget::beside((root / (std::to_string(i) + ".vexa3d")).string());
        // The servers live through the whole table and their counts go on rising (by_own is used
        // by four cases), so each case compares against the count it started from.
        const int before = c.server->hits("/pack");
        platform::DownloadResult d = run(web, t, c.server->url("/pack"), target);
        EXPECT_EQ(d.saved, c.trusted) << d.response.error;
        EXPECT_EQ(d.response.network_error, !c.trusted);
        EXPECT_EQ(fs::exists(target.path), c.trusted);
        EXPECT_EQ(d.attempts, 1) << "a refused certificate is final";
        EXPECT_EQ(c.server->hits("/pack") - before, c.trusted ? 1 : 0) << "no request reaches an untrusted server";
        if (c.trusted) {
            EXPECT_EQ(read_file(target.path), "the pack");
        }
    }
    // A CA file that cannot be read is named at start.
    bool named = false;
    // The runtime's log outlives the clients made in the loop, so the line can be looked for
    // afterwards. The full path in the text ties it to the case with the missing file.
    for (const auto& line : t.log_lines())
        named = named || line.find("The CA file \"" + (root / "absent.pem").string() + "\" cannot be read") != std::string::npos;
    EXPECT_TRUE(named);
    fs::remove_all(root);
}

TEST(WebClientTls, TheCaFileComesFromTheFlagElseTheEnvironment) {
    const char* saved = std::getenv("SSL_CERT_FILE");
    // A copy is taken because setenv and unsetenv may invalidate the text getenv pointed to. From
    // here on the old pointer only tells whether the variable was set at all.
    const std::string kept = saved ? saved : "";
    ::setenv("SSL_CERT_FILE", "/etc/from-env.pem", 1);
    EXPECT_EQ(engine::WebClient::ca_file_or_environment(""), "/etc/from-env.pem");
    // The variable is still set here, so this shows that a path from the flag wins over it.
    EXPECT_EQ(engine::WebClient::ca_file_or_environment("/etc/from-flag.pem"), "/etc/from-flag.pem");
    ::unsetenv("SSL_CERT_FILE");
    EXPECT_EQ(engine::WebClient::ca_file_or_environment(""), "");
    // When the variable was not set before, the unsetenv above has already put things back.
    if (saved) ::setenv("SSL_CERT_FILE", kept.c_str(), 1);

    struct Case {
        std::vector<std::string> args;
        std::string ca_file;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"--ca-file", "/srv/ca.pem"}, "/srv/ca.pem", ""},
        {{"--ca-file"}, "", "--ca-file needs a value"},
        {{"--ca-file", ""}, "", "--ca-file needs the path of a PEM file"},
    };
    for (const Case& c : cases) {
        // The first word stands for the program's name, as in a real argv, which puts the flag at
        // index 1.
        std::vector<std::string> words = {"provim"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of words, so words must not grow or change from here
        // until the parser has returned.
        for (auto& w : words) argv.push_back(w.data());
        engine::RuntimeOptions options;
        std::string error;
        int i = 1;
        // True is expected for the two bad inputs as well: the flag is recognised, and what is
        // wrong with its value comes back in the error text, with ca_file left empty.
        EXPECT_TRUE(parse_runtime_flag(static_cast<int>(argv.size()), argv.data(), i, options, error));
        EXPECT_EQ(options.ca_file, c.ca_file);
        EXPECT_EQ(error, c.error);
    }
}
