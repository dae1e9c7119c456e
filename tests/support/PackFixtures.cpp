#include "support/PackFixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace testing_support {

std::vector<unsigned char> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

void write_pack_or_fail(const std::filesystem::path& out, const std::vector<engine::PackEntry>& entries) {
    std::string error;
    if (!engine::write_pack(out.string(), entries, error)) throw std::runtime_error(error);
}

platform::PackHandle load_pack(TestRuntime& t, const std::filesystem::path& path) {
    auto op = t.runtime.services().packs->load(path.string());
    for (int i = 0; i < 10 && !op.done(); ++i) t.runtime.scheduler().drain(true);
    EXPECT_TRUE(op.done());
    return op.done() ? op.value() : nullptr;
}

engine::ImageCache::Answer settle(TestRuntime& t, const platform::Image& image) {
    auto& cache = t.runtime.image_cache();
    auto a = cache.request(image);
    for (int i = 0; i < 10 && a.state == engine::ImageCache::State::Pending; ++i) {
        t.runtime.scheduler().drain(true);
        a = cache.request(image);
    }
    return a;
}

}  // namespace testing_support
