#include "engine/ImageCache.h"

#include <mutex>

#include "engine/ZipArchive.h"
#include "platform/Log.h"
#include "platform/Task.h"

namespace engine {

namespace {

// Decodes a worker has finished whose completion the main thread has not run yet. A frame that
// asks for one of them takes its pixels at once instead of waiting for the next frame's posts.
struct Finished {
    struct Result {
        std::shared_ptr<const Pixels> pixels;
        std::string reason;
    };
    std::mutex lock;
    std::unordered_map<const platform::ImageData*, Result> results;

    void put(const platform::ImageData* key, Result r) {
        std::lock_guard<std::mutex> hold(lock);
        results[key] = std::move(r);
    }
    // The result for `key`, taken; only a decoded one when `decoded_only` (a failure is told
    // when its completion runs, in the order the log had it).
    bool take(const platform::ImageData* key, bool decoded_only, Result& out) {
        std::lock_guard<std::mutex> hold(lock);
        auto it = results.find(key);
        if (it == results.end() || (decoded_only && !it->second.pixels)) return false;
        out = std::move(it->second);
        results.erase(it);
        return true;
    }
};

}  // namespace

struct ImageCache::Core {
    struct Entry {
        platform::Image image;  // keeps the key's image alive while it is cached
        State state = State::Pending;
        std::shared_ptr<const Pixels> pixels;
        std::string reason;
        std::list<const platform::ImageData*>::iterator recent;  // when Ready
    };

    platform::Tasks& tasks;
    platform::Log& log;
    std::size_t budget;
    DecodeLimits limits;
    std::unordered_map<const platform::ImageData*, Entry> entries;
    // Ready images, most recently requested first.
    std::list<const platform::ImageData*> recent;
    std::size_t bytes = 0;
    std::size_t decodes = 0;
    // Shared with the workers, which never hold the core itself.
    std::shared_ptr<Finished> finished = std::make_shared<Finished>();

    Core(platform::Tasks& t, platform::Log& l, std::size_t b, DecodeLimits lim)
        : tasks(t), log(l), budget(b), limits(lim) {}

    void finish(const platform::ImageData* key, std::shared_ptr<const Pixels> pixels, std::string reason) {
        auto it = entries.find(key);
        if (it == entries.end()) return;
        Entry& e = it->second;
        if (!pixels) {
            e.state = State::Failed;
            e.reason = std::move(reason);
            log.warning("Image " + printable_name(e.image.name()) + " not decoded: " + e.reason);
            return;
        }
        e.state = State::Ready;
        bytes += pixels->bytes();
        e.pixels = std::move(pixels);
        recent.push_front(key);
        e.recent = recent.begin();
        trim();
    }

    void drop(std::unordered_map<const platform::ImageData*, Entry>::iterator it) {
        bytes -= it->second.pixels->bytes();
        recent.erase(it->second.recent);
        entries.erase(it);
    }

    // Runs the completion of a finished decode of `key`, if its result is still to be taken.
    bool settle(const platform::ImageData* key, bool decoded_only) {
        Finished::Result r;
        if (!finished->take(key, decoded_only, r)) return false;
        finish(key, std::move(r.pixels), std::move(r.reason));
        return true;
    }

    void trim() {
        while (bytes > budget && recent.size() > 1) drop(entries.find(recent.back()));
    }
};

ImageCache::ImageCache(platform::Tasks& tasks, platform::Log& log, std::size_t budget_bytes, DecodeLimits limits)
    : core_(std::make_shared<Core>(tasks, log, budget_bytes, limits)) {
    map_large_buffers();
}

ImageCache::~ImageCache() = default;

ImageCache::Answer ImageCache::request(const platform::Image& image) {
    Core& c = *core_;
    const platform::ImageData* key = image.data();
    if (!key || !key->source) return {State::Failed, nullptr, "the image has no encoded data"};

    auto [it, added] = c.entries.try_emplace(key);
    Core::Entry& e = it->second;
    if (!added) {
        if (e.state == State::Ready) {
            c.recent.splice(c.recent.begin(), c.recent, e.recent);
            return {State::Ready, e.pixels, {}};
        }
        if (e.state == State::Failed) return {State::Failed, nullptr, e.reason};
        // Pending: its decode may be done already, its completion not yet run.
        if (c.settle(key, true) && e.state == State::Ready) {
            c.recent.splice(c.recent.begin(), c.recent, e.recent);
            return {State::Ready, e.pixels, {}};
        }
        return {};
    }

    e.image = image;
    // A size the header already declares too large is refused here, before any read.
    std::string reason;
    if (key->width > 0 && key->height > 0 && !within_limits(key->width, key->height, c.limits, reason)) {
        c.finish(key, nullptr, reason);
        return {State::Failed, nullptr, e.reason};
    }
    ++c.decodes;
    std::weak_ptr<Core> weak = core_;
    platform::Tasks& tasks = c.tasks;
    c.tasks.run_in_background([&tasks, weak, finished = c.finished, image, limits = c.limits] {
        std::vector<unsigned char> bytes;
        std::string error;
        std::shared_ptr<const Pixels> pixels;
        if (image.data()->source->read(bytes, error)) {
            auto p = std::make_shared<Pixels>();
            if (decode_image(bytes.data(), bytes.size(), *p, error, limits)) {
                // A thumbnail keeps only its small picture.
                if (const int side = image.data()->max_side; side > 0)
                    (void)shrink_pixels(*p, platform::shrink_factor(p->width, p->height, side));
                pixels = std::move(p);
            }
        }
        finished->put(image.data(), {std::move(pixels), std::move(error)});
        tasks.post([weak, key = image.data()] {
            // The cache may have gone while the decode ran; a frame may have taken the pixels.
            if (auto core = weak.lock()) core->settle(key, false);
        });
    });
    return {};
}

bool ImageCache::failed(const platform::Image& image) const {
    auto it = core_->entries.find(image.data());
    return it != core_->entries.end() && it->second.state == State::Failed;
}

void ImageCache::release(const platform::Image& image) {
    auto it = core_->entries.find(image.data());
    if (it != core_->entries.end() && it->second.state == State::Ready) core_->drop(it);
}

std::size_t ImageCache::bytes_held() const { return core_->bytes; }
std::size_t ImageCache::budget() const { return core_->budget; }
std::size_t ImageCache::images_held() const { return core_->recent.size(); }
std::size_t ImageCache::decodes_started() const { return core_->decodes; }

}  // namespace engine
