#pragma once
// Decoded pixels of images, for drawing. A request that finds no pixels starts a decode on a
// worker thread and answers "pending"; a later request gets "ready" with the pixels as soon as
// the worker has them (even before the frame runs the decode's completion), or "failed" with the
// reason once that completion has run. The cache keeps decoded pixels under a byte budget and
// drops the least recently requested first. Main thread only; decodes count as pending work of
// the scheduler.
#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/ImageDecoder.h"
#include "platform/Image.h"

namespace platform {
class Log;
class Tasks;
}  // namespace platform

namespace engine {

class ImageCache {
public:
    enum class State { Pending, Ready, Failed };
    struct Answer {
        State state = State::Pending;
        std::shared_ptr<const Pixels> pixels;  // when Ready
        std::string reason;                    // when Failed
    };

    ImageCache(platform::Tasks& tasks, platform::Log& log, std::size_t budget_bytes, DecodeLimits limits = {});
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // Asks for the pixels of `image`, starting its decode if needed. A failed image stays failed
    // (it is decoded once and logged once).
    Answer request(const platform::Image& image);

    // Whether `image` was decoded and failed; asks for nothing.
    bool failed(const platform::Image& image) const;

    // Lets go of the decoded pixels of `image` (its texture holds them now); a later request
    // decodes it again. Failed and pending images are left as they are.
    void release(const platform::Image& image);

    // Bytes of decoded pixels held, and the budget. A single image larger than the whole budget
    // is still kept, alone, so that the frame that asked for it can draw it.
    std::size_t bytes_held() const;
    std::size_t budget() const;
    std::size_t images_held() const;
    // Decodes started since the cache was made (a measure of re-decoding).
    std::size_t decodes_started() const;

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace engine
