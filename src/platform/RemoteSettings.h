#pragma once
// Remote settings: a JSON document of values fetched on request; every subscriber hears each
// completion, success or failure, on the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace platform {

class Component;

using Attributes = std::map<std::string, std::string>;

class RemoteSettings {
public:
    virtual ~RemoteSettings() = default;
    // The handler runs after each completed fetch while its owner's object lives.
    virtual void subscribe(Component& owner, std::function<void()> handler) = 0;
    virtual void fetch(const Attributes& user, const Attributes& app) = 0;

    virtual std::string text(const std::string& key, const std::string& fallback) const = 0;
    virtual bool flag(const std::string& key, bool fallback) const = 0;
    virtual std::int32_t integer(const std::string& key, std::int32_t fallback) const = 0;
    // Whether the values of a settings document are held (fetched, or kept from an earlier run):
    // without one every key reads as its default.
    virtual bool has_document() const = 0;
};

}  // namespace platform
