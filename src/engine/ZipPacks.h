#pragma once
// The content packs service: opens zip packs on worker threads.
#include "platform/Packs.h"

namespace platform {
class Log;
class Tasks;
}  // namespace platform

namespace engine {

class ZipPacks final : public platform::Packs {
public:
    ZipPacks(platform::Tasks& tasks, platform::Log& log) : tasks_(tasks), log_(log) {}

    platform::Async<platform::PackHandle> load(const std::string& path) override;

private:
    platform::Tasks& tasks_;
    platform::Log& log_;
};

}  // namespace engine
