/*
 * Words the messages of a refused registration and enforces that each name is given once.
 * Registry::add passes a new type's description through check before storing it, then through
 * enter, which puts it in the name map, so a description that check refuses never reaches the map.
 * The messages point at source places, which detail::place shortens to begin at the project's
 * root.
 */
#include "platform/Registry.h"

#include <string_view>

namespace platform {

namespace detail {

std::string place(const std::source_location& at) {
    // The project's root is where this file lies, less its own path under it.
    static const std::string_view root = [] {
        // For "/w/src/platform/Registry.cpp" the root is "/w/", and a place in
        // "/w/src/screens/A.cpp" prints as "src/screens/A.cpp:14". When the compiler was given a
        // path already relative to the root, the root is empty and places print unchanged.
        std::string_view self = std::source_location::current().file_name();
        std::string_view tail = "src/platform/Registry.cpp";
        bool under = self.size() >= tail.size() && self.substr(self.size() - tail.size()) == tail;
        return under ? self.substr(0, self.size() - tail.size()) : std::string_view();
    }();
    std::string_view file = at.file_name();
    if (!root.empty() && file.substr(0, root.size()) == root) file.remove_prefix(root.size());
    return std::string(file) + ":" + std::to_string(at.line());
}

}  // namespace detail

namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string both(const std::source_location& first, const std::source_location& second) {
    return detail::place(first) + " and " + detail::place(second);
}

// The first name given twice in `names`, refused with `what` (e.g. "fields").
void refuse_twice(const std::string& type, const char* what,
                  const std::vector<std::pair<std::string, std::source_location>>& names) {
    std::map<std::string, const std::source_location*> seen;
    for (const auto& [name, at] : names) {
        // emplace leaves an entry that is already there alone, so on a repeat `it` holds the first
        // place and `at` the second.
        auto [it, fresh] = seen.emplace(name, &at);
        if (!fresh)
            throw RegistryError("registry: type " + quoted(type) + " has two " + what + " named " + quoted(name) +
                                ": " + both(*it->second, at));
    }
}

}  // namespace

void Registry::check(const detail::Places& places) {
    if (places.names.empty())
        throw RegistryError("registry: the type added at " + detail::place(places.type) +
                            " states no name (its describe begins with d.name)");
    const auto& [type, named_at] = places.names.front();
    if (places.names.size() > 1) {
        const auto& [again, again_at] = places.names[1];
        throw RegistryError("registry: one type is named both " + quoted(type) + " and " + quoted(again) + ": " +
                            both(named_at, again_at));
    }
    refuse_twice(type, "fields", places.fields);
    refuse_twice(type, "operations", places.ops);
}

void Registry::enter(const TypeInfo& type, const std::source_location& at) {
    // The entry holds a pointer, not a copy, so the TypeInfo must outlive the registry.
    auto [it, fresh] = by_name_.emplace(type.name, Entry{&type, at});
    if (!fresh) throw RegistryError("registry: type " + quoted(type.name) + " is registered twice: " + both(it->second.added, at));
}

}  // namespace platform
