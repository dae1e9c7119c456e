#pragma once
// The platform log: every line goes to each sink (standard output with a level prefix,
// standard error, a file, memory for tests). Safe from any thread. Lines written before any
// sink is attached (the services' start-up, which runs before a program attaches its sinks)
// are held and handed to the first sink, or to memory when keeping starts first.
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace engine {

class LogHub final : public platform::Log {
public:
    using Sink = std::function<void(platform::LogLevel, std::string_view)>;

    void write(platform::LogLevel level, std::string_view text) override;
    // Returns an id for remove_sink. The first sink (unless memory keeping came first) receives
    // the held start-up lines before anything else.
    std::size_t add_sink(Sink sink);
    void remove_sink(std::size_t id);

    // "I: text" / "W: text", one line each.
    static std::string format(platform::LogLevel level, std::string_view text);
    static Sink stream_sink(std::ostream& out);

    // Keeps every line in memory, formatted as above; when this comes before any sink, the held
    // start-up lines first.
    void keep_lines(bool on);
    std::vector<std::string> lines() const;

    // At most this many start-up lines are held; later ones are counted, not kept.
    static constexpr std::size_t held_limit = 256;

private:
    struct Held {
        platform::LogLevel level;
        std::string text;
    };

    mutable std::mutex mutex_;
    std::vector<std::pair<std::size_t, Sink>> sinks_;
    std::size_t next_sink_ = 0;
    bool keep_ = false;
    std::vector<std::string> kept_;
    // Lines from before the first sink or memory keeping, handed to whichever comes first.
    bool holding_ = true;
    std::vector<Held> held_;
    std::size_t dropped_ = 0;

    // The held lines, then a count of those that did not fit; ends the holding.
    template <typename Deliver>
    void release_held(Deliver deliver);
};

}  // namespace engine
