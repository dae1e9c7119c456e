#include "engine/ZipPacks.h"

#include "engine/ZipPack.h"
#include "platform/Log.h"

namespace engine {

platform::Async<platform::PackHandle> ZipPacks::load(const std::string& path) {
    platform::Tasks& tasks = tasks_;
    platform::Log& log = log_;
    return platform::in_background<platform::PackHandle>(tasks, [&tasks, &log, path]() -> platform::PackHandle {
        // Text is read when asked, on the asking thread; the log takes lines from any thread.
        ZipPack::Opened opened = ZipPack::open(path, [&log, path](const std::string& reason) {
            log.warning("Pack " + path + ": text asset not read: " + reason);
        });
        if (!opened.pack && !opened.missing) {
            // Posted before the completion, so it runs on the main thread just ahead of it: a
            // headless run logs in the same order every time.
            tasks.post([&log, line = "Pack " + path + " not loaded: " + opened.error] { log.warning(line); });
        }
        return std::move(opened.pack);
    });
}

}  // namespace engine
