#pragma once
// The web client: asynchronous GET requests, into memory or into a file.
#include <cstdint>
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

// Where a download goes: written into `partial_path` as it arrives, and renamed to `path` only
// once the transfer completed with a success status. With an empty `path` the body is received
// and kept nowhere: the outcome of the transfer is all there is.
struct DownloadTarget {
    std::string path;
    std::string partial_path;

    // "a/m1.vexa3d" -> partial "a/m1.vexa3d.part".
    static DownloadTarget beside(const std::string& path) { return {path, path + ".part"}; }
};

struct DownloadResult {
    WebResponse response;        // its bytes stay empty: the body went to the file
    bool saved = false;          // the whole body is in place under the target's path
    std::string save_error;      // why it is not, when the transfer itself did not fail
    std::uint64_t size = 0;      // bytes received
    // What the server said identifies this body: for asking later for the rest of it.
    std::string etag;
    std::string last_modified;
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
