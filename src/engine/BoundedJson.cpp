#include "engine/BoundedJson.h"

namespace engine {

nlohmann::json parse_bounded_json(std::string_view text, int max_depth, bool allow_exceptions) {
    using json = nlohmann::json;
    // `depth` counts the objects and arrays around the one opening.
    auto bound = [max_depth](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= max_depth)
            throw JsonTooDeep{};
        return true;
    };
    return json::parse(text.begin(), text.end(), bound, allow_exceptions);
}

}  // namespace engine
