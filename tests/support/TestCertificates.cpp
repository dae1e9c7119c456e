/*
 * Makes short-lived P-256 certificates in memory with OpenSSL: a CA that signs itself, server
 * certificates it issues, and server certificates that sign themselves. All of them pass through
 * make_certificate, where a null issuer and issuer key mean self-signed. Results leave as PEM
 * text; only the CA keeps its OpenSSL objects, because issue needs them again.
 */
#include "support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>

namespace testing_support {

namespace {

// Atomic, so certificates made on several threads in one process still get different serial
// numbers.
std::atomic<long> next_serial{1000};

EVP_PKEY* new_key() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) throw std::runtime_error("test certificates: no key");
    return key;
}

void add_extension(X509* cert, X509V3_CTX* ctx, int nid, const std::string& value) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value.c_str());
    if (!ext) throw std::runtime_error("test certificates: bad extension " + value);
    // Position -1 appends. The certificate takes a copy, so the extension made here still has to
    // be freed.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for `key`, signed by the issuer (itself when there is none).
X509* make_certificate(EVP_PKEY* key, const std::string& common_name, bool ca, const std::string& ip, X509* issuer,
                       EVP_PKEY* issuer_key) {
    X509* cert = X509_new();
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), next_serial++);
    // Valid from an hour ago until a day from now, so a slightly slow clock does not find it not
    // yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("provim tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    add_extension(cert, &ctx, NID_basic_constraints, ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
    add_extension(cert, &ctx, NID_key_usage, ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
    // Hashes the public key, so the key must be set before this. An issued certificate takes the
    // CA's value as its authority key identifier.
    add_extension(cert, &ctx, NID_subject_key_identifier, "hash");
    if (issuer) add_extension(cert, &ctx, NID_authority_key_identifier, "keyid:always");
    if (!ca) {
        add_extension(cert, &ctx, NID_ext_key_usage, "serverAuth");
        // A client that connects to an address looks for it here as an IP entry, not in the common
        // name.
        add_extension(cert, &ctx, NID_subject_alt_name, "IP:" + ip);
    }
    // Signing comes last because the signature covers everything set above.
    if (X509_sign(cert, issuer_key ? issuer_key : key, EVP_sha256()) == 0) {
        X509_free(cert);
        throw std::runtime_error("test certificates: signing failed");
    }
    return cert;
}

std::string pem_of(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    // The bytes belong to the BIO, so they are copied into the string before it is freed.
    long n = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return text;
}

std::string pem_of(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return text;
}

}  // namespace

TestCa::TestCa(const std::string& name) {
    EVP_PKEY* key = new_key();
    X509* cert = make_certificate(key, name, true, "", nullptr, nullptr);
    key_ = key;
    cert_ = cert;
    certificate_ = pem_of(cert);
}

TestCa::~TestCa() {
    X509_free(static_cast<X509*>(cert_));
    EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
}

LoopbackServer::Tls TestCa::issue(const std::string& ip) const {
    EVP_PKEY* key = new_key();
    X509* cert = make_certificate(key, ip, false, ip, static_cast<X509*>(cert_), static_cast<EVP_PKEY*>(key_));
    LoopbackServer::Tls tls{pem_of(cert), pem_of(key)};
    X509_free(cert);
    EVP_PKEY_free(key);
    return tls;
}

std::string TestCa::hashed_name() const {
    char name[32];
    // OpenSSL finds a CA in a folder by the hash of its subject name. The ".0" numbers
    // certificates that share a hash, so two CAs of the same name would get the same file name.
    std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(static_cast<X509*>(cert_)));
    return name;
}

LoopbackServer::Tls self_signed(const std::string& ip) {
    EVP_PKEY* key = new_key();
    X509* cert = make_certificate(key, ip, false, ip, nullptr, nullptr);
    LoopbackServer::Tls tls{pem_of(cert), pem_of(key)};
    X509_free(cert);
    EVP_PKEY_free(key);
    return tls;
}

}  // namespace testing_support
