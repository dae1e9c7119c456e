#pragma once
// Certificates made by a test for its TLS loopback servers: a CA of its own, server
// certificates for 127.0.0.1 that it signs, and self-signed ones that nobody vouches for.
#include <string>

#include "support/LoopbackServer.h"

namespace testing_support {

class TestCa {
public:
    explicit TestCa(const std::string& name);
    ~TestCa();
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    // The CA's certificate, PEM.
    const std::string& certificate() const { return certificate_; }
    // A server certificate for this address, signed by the CA, with its key.
    LoopbackServer::Tls issue(const std::string& ip = "127.0.0.1") const;
    // "1a2b3c4d.0": the name the CA's certificate has in a folder of hashed certificates.
    std::string hashed_name() const;

private:
    void* key_ = nullptr;
    void* cert_ = nullptr;
    std::string certificate_;
};

// A server certificate for this address that signs itself.
LoopbackServer::Tls self_signed(const std::string& ip = "127.0.0.1");

}  // namespace testing_support
