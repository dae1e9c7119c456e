#pragma once
// The web client: asynchronous GET requests.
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

class Web {
public:
    virtual ~Web() = default;
    // http and https (peers verified), and file URLs where the app's configuration allows them.
    virtual Async<WebResponse> get(const std::string& url) = 0;
};

}  // namespace platform
