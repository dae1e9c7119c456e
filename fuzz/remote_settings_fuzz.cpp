// The remote settings document is fetched from the network and kept on disk as a record: any
// bytes as the stored record load or are ignored cleanly, and any bytes as a fetched document are
// refused or kept so that the next start reads the same values back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/BoundedJson.h"
#include "engine/RemoteSettingsClient.h"
#include "engine/Runtime.h"

namespace {

const std::string kUrl = "https://settings.invalid/provim.json";

engine::Runtime& runtime() {
    static engine::Runtime* r = [] {
        engine::RuntimeOptions o;
        o.builtins_dir = PROVIM_FUZZ_BUILTINS;
        o.data_dir = fuzz_support::fresh_folder("remote-settings-data").string();
        return new engine::Runtime(o);
    }();
    return *r;
}

void settle(engine::Runtime& r) {
    while (r.scheduler().pending()) {
        r.scheduler().drain(true);
        r.scheduler().resume_ready();
    }
}

// What a settings reader sees of every key of the document.
std::vector<std::string> seen(const engine::RemoteSettingsClient& c, const nlohmann::json& doc) {
    std::vector<std::string> out;
    for (const auto& [key, value] : doc.items()) {
        (void)value;
        out.push_back(c.text(key, "\x01") + "|" + std::to_string(c.integer(key, -7)) + "|" +
                      std::to_string(c.flag(key, true)) + std::to_string(c.flag(key, false)));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz_support::QuietLog log;
    engine::Runtime& r = runtime();
    platform::Files& files = *r.services().files;
    const std::string stored = (fuzz_support::fresh_folder("remote-settings") / "remote-settings.json").string();

    // The input as the stored record of an earlier run.
    fuzz_support::write_file(stored, data, size);
    { engine::RemoteSettingsClient from_disk(kUrl, nullptr, stored, files, r.scheduler(), log); }

    // The input as the fetched document.
    std::vector<unsigned char> bytes(data, data + size);
    engine::WebClient::Requester request = [&bytes](const std::string&) {
        platform::WebResponse w;
        w.status = 200;
        w.bytes = bytes;
        return w;
    };
    std::filesystem::remove(stored);
    nlohmann::json doc;
    {
        engine::RemoteSettingsClient fetched(kUrl, request, stored, files, r.scheduler(), log);
        fetched.fetch({}, {});
        settle(r);
        try {
            doc = engine::parse_bounded_json(std::string(data, data + size), engine::max_remote_settings_depth, false);
        } catch (const engine::JsonTooDeep&) {
            doc = nlohmann::json::value_t::discarded;
        }
        bool accepted = doc.is_object();
        if (accepted != std::filesystem::exists(stored)) __builtin_trap();
        if (!accepted) return 0;
        // The next start, offline, reads what this one fetched.
        engine::RemoteSettingsClient next(kUrl, nullptr, stored, files, r.scheduler(), log);
        if (seen(next, doc) != seen(fetched, doc)) __builtin_trap();
    }
    return 0;
}
