/*
 * Builds zip packs with the engine's writer and reads them back through libzip directly, so stored
 * names, methods and bytes can be checked without the engine's reader. The two runtime helpers
 * drive the scheduler themselves, within a fixed number of drains, until a load or an image decode
 * has its result.
 */
#include "support/PackFixtures.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <stdexcept>

namespace testing_support {

std::vector<unsigned char> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

void write_pack_or_fail(const std::filesystem::path& out, const std::vector<engine::PackEntry>& entries) {
    std::string error;
    if (!engine::write_pack(out.string(), entries, error)) throw std::runtime_error(error);
}

std::vector<StoredEntry> stored_entries(const std::filesystem::path& pack) {
    int code = 0;
    zip_t* z = zip_open(pack.c_str(), ZIP_RDONLY, &code);
    if (!z) throw std::runtime_error("cannot open " + pack.string());
    std::vector<StoredEntry> out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        std::string bytes(st.size, '\0');
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, bytes.data(), bytes.size());
        zip_fclose(f);
        out.push_back({st.name, st.comp_method, bytes});
    }
    // Nothing was changed, so the archive is discarded, which frees it without writing.
    zip_discard(z);
    return out;
}

platform::PackHandle load_pack(TestRuntime& t, const std::filesystem::path& path) {
    auto op = t.runtime.services().packs->load(path.string());
    // At most ten drains: a load still open after them fails the expectation and gives a null
    // handle.
    for (int i = 0; i < 10 && !op.done(); ++i) t.runtime.scheduler().drain(true);
    EXPECT_TRUE(op.done());
    return op.done() ? op.value() : nullptr;
}

engine::ImageCache::Answer settle(TestRuntime& t, const platform::Image& image) {
    auto& cache = t.runtime.image_cache();
    auto a = cache.request(image);
    for (int i = 0; i < 10 && a.state == engine::ImageCache::State::Pending; ++i) {
        t.runtime.scheduler().drain(true);
        // Asked anew after each drain; the last answer may still be pending.
        a = cache.request(image);
    }
    return a;
}

}  // namespace testing_support
