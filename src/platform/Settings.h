#pragma once
// The persistent settings store: integers by key; a missing key reads as 0; every write is
// committed at once.
#include <cstdint>
#include <string>

namespace platform {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::int32_t get(const std::string& key) const = 0;
    virtual bool has(const std::string& key) const = 0;
    virtual void set(const std::string& key, std::int32_t value) = 0;
};

}  // namespace platform
