#include "engine/RemoteSettingsClient.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "engine/BoundedJson.h"
#include "engine/FileSystem.h"
#include "platform/Component.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Task.h"

namespace engine {

using nlohmann::json;

struct RemoteSettingsClient::State {
    // Main thread only.
    struct Subscriber {
        std::weak_ptr<const void> alive;
        const platform::SceneObject* object = nullptr;
        std::function<void()> handler;
    };
    json values = json::object();
    std::deque<Subscriber> subscribers;
    // Keys already warned about since the current document arrived over the network: one
    // warning each, however many readers and answers from the last good document read it.
    mutable std::set<std::string> warned;
    // A fetch asked while one is in flight (until its completion is delivered) joins it: one
    // request (or one answer from the last good document), one completion, one notice to each
    // subscriber.
    bool in_flight = false;
    // Values of a document are held: fetched in this run or kept from an earlier one.
    bool has_document = false;
    // When the last good document of this run arrived, and for how long it answers fetches.
    std::optional<std::chrono::steady_clock::time_point> last_good;
    std::chrono::steady_clock::duration reuse_interval = default_reuse_interval;

    // Workers: saving and posting under one lock keeps the stored document and the values the
    // main thread applies in the same order.
    std::mutex save_mutex;
    // The record's bytes on disk as this client last read or wrote them, none when unknown: an
    // unchanged document is recognised without reading the file again.
    std::optional<std::string> stored_record;

    void notify() {
        // Handlers subscribed during a notice hear the next one. A deque keeps each handler in
        // place while the ones it calls subscribe more.
        const std::size_t n = subscribers.size();
        for (std::size_t i = 0; i < n; ++i) {
            Subscriber& s = subscribers[i];
            if (s.alive.expired() || s.object->destroy_pending()) continue;
            s.handler();
        }
        std::erase_if(subscribers, [](const Subscriber& s) { return s.alive.expired(); });
    }

    const json* lookup(const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &*it;
    }

    void wrong_type(platform::Log& log, const std::string& key, const char* wanted) const {
        if (warned.insert(key).second)
            log.warning("Remote setting \"" + key + "\" is not " + wanted + "; the default is used");
    }
};

namespace {

// The document as a JSON object, or a reason why it is not one.
std::optional<json> parse_document(const std::string& text, std::string& error,
                                   int max_depth = max_remote_settings_depth) {
    json doc;
    try {
        doc = parse_bounded_json(text, max_depth, false);
    } catch (const JsonTooDeep&) {
        error = "nested deeper than the limit of " + std::to_string(max_depth) + " levels";
        return std::nullopt;
    }
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    return doc;
}

// What the stored record names as its origin: the address without user info or query, which may
// carry a secret that has no business on disk.
std::string source_key(const std::string& url) { return WebClient::redacted(url); }

}  // namespace

RemoteSettingsClient::RemoteSettingsClient(std::string url, WebClient::Requester request, std::string stored_path,
                                           platform::Files& files, platform::Tasks& tasks, platform::Log& log)
    : url_(std::move(url)),
      request_(std::move(request)),
      stored_path_(std::move(stored_path)),
      tasks_(tasks),
      log_(log),
      state_(std::make_shared<State>()) {
    // A record past the bound is refused before it is read into memory (and after, should it
    // have grown in between).
    const std::string too_large = "larger than the limit of " + std::to_string(max_stored_settings_bytes) + " bytes";
    std::string error;
    std::optional<json> stored;
    std::error_code size_error;
    const auto on_disk = std::filesystem::file_size(stored_path_, size_error);
    if (!size_error && on_disk > max_stored_settings_bytes) {
        error = too_large;
    } else {
        auto text = files.read_text(stored_path_);
        if (!text) return;  // first start: nothing fetched yet
        state_->stored_record = *text;
        if (text->size() > max_stored_settings_bytes)
            error = too_large;
        else
            stored = parse_document(*text, error, max_remote_settings_depth + 1);
    }
    if (stored && !(stored->contains("values") && (*stored)["values"].is_object() && stored->contains("source") &&
                    (*stored)["source"].is_string()))
        stored.reset(), error = "not a stored settings record";
    if (!stored) {
        log_.warning("The stored remote settings are " + error + " and are ignored: " + stored_path_);
        return;
    }
    // Values fetched from another address belong to another configuration: a document once
    // fetched over the network must not stand in for the bundled one, whose base URL may
    // point at local files.
    if ((*stored)["source"].get<std::string>() != source_key(url_)) {
        log_.info("The stored remote settings came from another address and are not used");
        return;
    }
    state_->values = std::move((*stored)["values"]);
    state_->has_document = true;
}

RemoteSettingsClient::~RemoteSettingsClient() = default;

void RemoteSettingsClient::subscribe(platform::Component& owner, std::function<void()> handler) {
    if (!handler) return;
    state_->subscribers.push_back({owner.object().liveness(), &owner.object(), std::move(handler)});
}

void RemoteSettingsClient::fetch(const platform::Attributes&, const platform::Attributes&) {
    struct Outcome {
        std::optional<json> doc;
        std::string error;
        std::string save_error;
    };
    if (state_->in_flight) return;
    state_->in_flight = true;
    platform::Tasks& tasks = tasks_;
    platform::Log& log = log_;
    // Shortly after a good document the backend has nothing newer to say: the rows and services
    // of one start, created and started over several frames, cost one request between them.
    // The answer still completes later, as a request would.
    if (state_->last_good && std::chrono::steady_clock::now() - *state_->last_good < state_->reuse_interval) {
        tasks_.post([state = state_] {
            state->in_flight = false;
            state->notify();
        });
        return;
    }
    tasks_.run_in_background([&tasks, &log, state = state_, request = request_, url = url_, path = stored_path_] {
        auto outcome = std::make_shared<Outcome>();
        platform::WebResponse r = request(url);
        if (r.network_error || r.error_status) {
            outcome->error = r.error;
        } else {
            std::string text(r.bytes.begin(), r.bytes.end());
            std::string error;
            outcome->doc = parse_document(text, error);
            if (!outcome->doc) outcome->error = "the document is " + error;
        }
        std::lock_guard lock(state->save_mutex);
        if (outcome->doc) {
            // Compact: indentation grows with the depth, and the record is read by this client only.
            std::string record = json{{"source", source_key(url)}, {"values", *outcome->doc}}.dump() + "\n";
            // An unchanged document is not written again at every start.
            if (state->stored_record != record) {
                auto saved = FileSystem::write_atomically(path, reinterpret_cast<const unsigned char*>(record.data()),
                                                          record.size());
                if (saved.ok) state->stored_record = std::move(record);
                else outcome->save_error = saved.error, state->stored_record.reset();
            }
        }
        tasks.post([&log, state, outcome] {
            state->in_flight = false;
            if (!outcome->doc) {
                log.warning("Remote settings fetch failed, the previous values stay: " + outcome->error);
            } else {
                if (!outcome->save_error.empty())
                    log.warning("Remote settings could not be kept for an offline start: " + outcome->save_error);
                state->values = std::move(*outcome->doc);
                state->has_document = true;
                state->last_good = std::chrono::steady_clock::now();
                state->warned.clear();
            }
            state->notify();
        });
    });
}

bool RemoteSettingsClient::has_document() const { return state_->has_document; }

void RemoteSettingsClient::set_reuse_interval(std::chrono::steady_clock::duration interval) {
    state_->reuse_interval = interval;
}

std::string RemoteSettingsClient::text(const std::string& key, const std::string& fallback) const {
    const json* v = state_->lookup(key);
    if (!v) return fallback;
    if (!v->is_string()) {
        state_->wrong_type(log_, key, "a text");
        return fallback;
    }
    return v->get<std::string>();
}

bool RemoteSettingsClient::flag(const std::string& key, bool fallback) const {
    const json* v = state_->lookup(key);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        state_->wrong_type(log_, key, "true or false");
        return fallback;
    }
    return v->get<bool>();
}

std::int32_t RemoteSettingsClient::integer(const std::string& key, std::int32_t fallback) const {
    const json* v = state_->lookup(key);
    if (!v) return fallback;
    bool fits = false;
    if (v->is_number_unsigned()) fits = v->get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
    else if (v->is_number_integer()) {
        auto n = v->get<std::int64_t>();
        fits = n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
    }
    if (!fits) {
        state_->wrong_type(log_, key, "a 32-bit whole number");
        return fallback;
    }
    return static_cast<std::int32_t>(v->get<std::int64_t>());
}

}  // namespace engine
