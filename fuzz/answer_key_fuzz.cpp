// Quiz answer keys and their pages without a question are typed by authors into scene files:
// the first line of the input is the key, the rest the comma-separated positions. Any key
// builds an answer list of the size its entries and positions call for.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Runtime.h"
#include "main/Components.h"
#include "packs/PointsFile.h"
#include "packs/QuizLoad.h"
#include "platform/SceneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QuizLoad* quiz = [] {
        engine::RuntimeOptions o;
        o.builtins_dir = PROVIM_FUZZ_BUILTINS;
        o.data_dir = fuzz_support::fresh_folder("answer-key-data").string();
        auto* r = new engine::Runtime(o);
        register_all_components(r->registry());
        engine::SceneLoadError error;
        if (!r->load_scene_text(R"({"objects": [{"name": "Q", "components": [{"type": "QuizLoad", "name": "k"}]}]})",
                                error))
            __builtin_trap();
        return r->scene().at("/Q")->get<QuizLoad>();
    }();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t newline = input.find('\n');
    quiz->answers = std::string(input.substr(0, newline));
    quiz->missing_points.clear();
    if (newline != std::string_view::npos) {
        std::string_view rest = input.substr(newline + 1);
        for (std::size_t start = 0; start <= rest.size();) {
            std::size_t comma = rest.find(',', start);
            std::size_t end = comma == std::string_view::npos ? rest.size() : comma;
            std::int32_t n = 0;
            if (parse_points_number(rest.substr(start, end - start), n)) quiz->missing_points.push_back(n);
            start = end + 1;
        }
    }
    quiz->answers_list.clear();
    quiz->GetAnswers();

    // The size the key calls for: one entry per comma-separated piece, then each position in
    // range inserted, past the end after filling up to it.
    std::size_t expected = 0;
    if (!quiz->answers.empty())
        for (char c : quiz->answers + ",") expected += c == ',';
    std::int32_t last = -1;
    for (std::int32_t p : quiz->missing_points) {
        if (p < 0 || p >= 100000) continue;
        expected = std::max(expected, static_cast<std::size_t>(p)) + 1;
        last = p;
    }
    const auto& list = quiz->answers_list;
    if (list.size() != expected) __builtin_trap();
    for (const auto& a : list)
        if (a.empty()) __builtin_trap();
    if (last >= 0 && list[static_cast<std::size_t>(last)] != " ") __builtin_trap();
    return 0;
}
