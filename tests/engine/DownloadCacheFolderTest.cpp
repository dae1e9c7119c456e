// The platform's own download cache: its switch, and "delete all", which leaves the pack cache.
#include <gtest/gtest.h>

#include "support/TestRuntime.h"
#include "platform/Files.h"

using namespace testing_support;
namespace fs = std::filesystem;

TEST(DownloadCacheFolder, DeleteAllEmptiesItsFolderOnly) {
    TestRuntime t;
    platform::DownloadCache& cache = *t.runtime.services().download_cache;
    const fs::path own = t.data / "DownloadCache";
    const fs::path packs = t.data / "AssetData" / "Mat";
    ASSERT_TRUE(fs::is_directory(own));

    write_file(packs / "ushtrime1.vexa3d", std::string("pack"));
    write_file(own / "a.bundle", std::string("cached"));
    write_file(own / "sub" / "b.bundle", std::string("cached"));
    // A link inside the cache goes as a link; what it points at stays.
    fs::create_directory_symlink(t.data / "AssetData", own / "link-to-packs");

    cache.set_compression(false);
    EXPECT_FALSE(cache.compression());
    cache.delete_all();

    EXPECT_TRUE(fs::is_directory(own));
    EXPECT_TRUE(fs::is_empty(own));
    EXPECT_EQ(read_file(packs / "ushtrime1.vexa3d"), "pack");
    EXPECT_FALSE(cache.compression()) << "emptying the cache leaves its switch";

    cache.delete_all();  // empty already: nothing to do, nothing logged
    for (const auto& line : t.log_lines()) ADD_FAILURE() << line;
}
