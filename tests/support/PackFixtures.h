#pragma once
// Real zip packs for tests, and the steps that load them and decode their images through a
// test runtime as frames would.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ImageCache.h"
#include "engine/PackWriter.h"
#include "platform/Packs.h"
#include "support/TestRuntime.h"

namespace testing_support {

std::vector<unsigned char> bytes_of(const std::string& s);
// Writes the pack; throws with the reason when it cannot.
void write_pack_or_fail(const std::filesystem::path& out, const std::vector<engine::PackEntry>& entries);
// Loads through the runtime's packs service and delivers the completion.
platform::PackHandle load_pack(TestRuntime& t, const std::filesystem::path& path);
// Name, compression method and bytes of every entry of a pack, in its order, read with libzip
// itself.
struct StoredEntry {
    std::string name;
    int method;
    std::string bytes;
};
std::vector<StoredEntry> stored_entries(const std::filesystem::path& pack);
// Requests the image from the runtime's cache, running completions until it is not pending.
engine::ImageCache::Answer settle(TestRuntime& t, const platform::Image& image);

}  // namespace testing_support
