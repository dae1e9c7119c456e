#pragma once
// Writes a content pack: a zip archive of the given entries, in the given order. Images go in
// stored (their bytes are compressed already), text deflated. The file appears whole or not at
// all: it is written to a temporary file in the same folder, flushed and renamed.
#include <ctime>
#include <string>
#include <vector>

namespace engine {

struct PackEntry {
    std::string name;
    std::vector<unsigned char> bytes;
    bool store = false;    // no compression
    std::time_t mtime = 0; // 0: a fixed time, so that the same content gives the same bytes
};

// False with a reason; `out` is then untouched.
bool write_pack(const std::string& out, const std::vector<PackEntry>& entries, std::string& error);

}  // namespace engine
