// Scene files come from authors and tools: any text must load or fail cleanly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Runtime.h"
#include "engine/SceneFile.h"
#include "main/Components.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Runtime* runtime = [] {
        engine::RuntimeOptions o;
        o.builtins_dir = PROVIM_FUZZ_BUILTINS;
        auto* r = new engine::Runtime(o);
        register_all_components(r->registry());
        return r;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::SceneLoadError error;
    auto scene = engine::load_scene(text, runtime->services(), error, engine::SceneReading::general);
    // The one-pass reading takes only what the general one takes, and makes the same scene of it.
    auto quick = engine::load_scene(text, runtime->services(), error, engine::SceneReading::outline);
    if (quick && (!scene || engine::save_scene(*quick) != engine::save_scene(*scene))) __builtin_trap();
    if (scene) {
        // What loads must save and load again to the same text.
        std::string saved = engine::save_scene(*scene);
        auto again = engine::load_scene(saved, runtime->services(), error);
        if (!again || engine::save_scene(*again) != saved) __builtin_trap();
    }
    return 0;
}
