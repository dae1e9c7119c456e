// The settings database survives from earlier runs and may be damaged: any bytes as its file
// open as a store (moved aside when corrupt), and the store keeps what is written to it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/SqliteSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz_support::QuietLog log;
    const auto folder = fuzz_support::fresh_folder("settings-store");
    fuzz_support::write_file(folder / engine::SqliteSettings::file_name, data, size);
    {
        engine::SqliteSettings store(folder, log);
        // The keys the app reads, then a write and a read back of each.
        const char* keys[] = {"ad", "Matematike", "", "x'); DROP TABLE settings; --"};
        for (const char* k : keys) {
            std::int32_t before = store.get(k);
            if (!store.has(k) && before != 0) __builtin_trap();
            store.set(k, before ^ 0x5a5a);
            if (!store.has(k) || store.get(k) != (before ^ 0x5a5a)) __builtin_trap();
        }
    }
    return 0;
}
