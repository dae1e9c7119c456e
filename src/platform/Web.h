#pragma once
// The web client: asynchronous GET requests, into memory or into a file.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Task.h"

namespace platform {

struct WebResponse {
    bool network_error = false;  // no answer: refused, timed out, cut short, over the size cap
    bool error_status = false;   // the server answered with status 400 or above
    long status = 0;
    std::string error;           // empty on success
    std::vector<unsigned char> bytes;
};

// How far a download has come, and the wish to stop it: the worker that receives the body
// writes the counts, the main thread reads them each frame and may ask the transfer to stop.
struct DownloadProgress {
    std::atomic<std::uint64_t> received{0};  // bytes of the body held, an earlier attempt's included
    std::atomic<std::uint64_t> total{0};     // the whole body's length; 0 while it is not known
    std::atomic<bool> cancelled{false};

    void cancel() { cancelled.store(true); }
};

// Where a download goes: written into `partial_path` as it arrives, and renamed to `path` only
// once the transfer completed with a success status. With an empty `path` the body is received
// and kept nowhere: the outcome of the transfer is all there is.
struct DownloadTarget {
    std::string path;
    std::string partial_path;
    // Watched and stoppable while it runs; null when nobody watches.
    std::shared_ptr<DownloadProgress> progress;
    // The body's SHA-256 in hex, when the server published one: a body that differs is not kept.
    std::string sha256;
    // Validators of the copy already held: a server that answers 304 leaves that copy as it is.
    std::string if_none_match;
    std::string if_modified_since;

    // "a/m1.vexa3d" -> partial "a/m1.vexa3d.part".
    static DownloadTarget beside(const std::string& path) { return {path, path + ".part", {}, {}, {}, {}}; }
};

struct DownloadResult {
    WebResponse response;        // its bytes stay empty: the body went to the file
    bool saved = false;          // the whole body is in place under the target's path
    std::string save_error;      // why it is not, when the transfer itself did not fail
    std::uint64_t size = 0;      // bytes of the body held, those of a part gone on from included
    // What the server said identifies this body: for asking later for the rest of it.
    std::string etag;
    std::string last_modified;
    // Stopped at the student's wish (a network error too): nothing is kept, not even a part.
    bool cancelled = false;
    // The server answered 304 to the validators given: the copy held is current.
    bool not_modified = false;
    // The body arrived whole but its SHA-256 is not the one given: it is not kept.
    bool digest_mismatch = false;
    // Bytes of an earlier attempt's partial file that this one went on from.
    std::uint64_t resumed_from = 0;
    // Requests made, retries included.
    int attempts = 0;
    // Why each retry was made and how long it waited, in order; logged when the download ends.
    std::vector<std::string> retries;
};

class Web {
public:
    virtual ~Web() = default;
    // http and https (peers verified), and file URLs where the app's configuration allows them.
    virtual Async<WebResponse> get(const std::string& url) = 0;
    // The same request with the body written to the target as it arrives; a transfer that
    // fails, is cut short or answers with an error status leaves neither file behind.
    virtual Async<DownloadResult> download(const std::string& url, DownloadTarget target) = 0;
};

}  // namespace platform
