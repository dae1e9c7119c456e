// Script lines are typed by authors: splitting them never fails other than cleanly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    try {
        auto words = engine::split_words(line);
        for (const auto& w : words)
            if (w.size() > size) __builtin_trap();
    } catch (const engine::ScriptError&) {
    }
    return 0;
}
