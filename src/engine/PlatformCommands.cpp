/*
 * Registers the script commands that act on the runtime's touch input, screen state, ads and
 * settings, or print their state. Each handler checks its argument count, turns words into values,
 * and throws ScriptError for one it does not know before changing anything. The handlers hold
 * pointers to the runner and the runtime, so both must outlive the last command run. Services are
 * fetched from the runtime at each call, not at registration.
 */
#include "engine/PlatformCommands.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/Runtime.h"
#include "engine/ScriptRunner.h"
#include "platform/Settings.h"

namespace engine {

namespace {

// The whole word must be a finite number: "12px" stops at the p, "1e50" overflows and "inf" parses
// but is not finite, so all three throw. An empty word needs its own test, as its end is already
// '\0'. errno is cleared first because strtof sets it only on failure.
float parse_coordinate(const std::string& w, const char* what) {
    errno = 0;
    char* end = nullptr;
    float f = std::strtof(w.c_str(), &end);
    if (w.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(f))
        throw ScriptError{std::string("not a number for ") + what + ": " + w};
    return f;
}

// Shortest text that reads back as the same float: "100", "12.5".
std::string number_text(float f) {
    // The shortest form of a float takes at most 15 characters, so this cannot run out. to_chars
    // writes no terminator, hence the string built from both ends.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

}  // namespace

void add_platform_commands(ScriptRunner& runner, Runtime& runtime) {
    ScriptRunner* s = &runner;
    Runtime* rt = &runtime;

    // All four words are parsed before the push, so a bad one leaves the input as it was. The
    // words began, 1, 100 and 12.5 push touch 1 at (100, 12.5).
    s->add("touch", "touch PHASE ID X Y", [s, rt](const auto& a) {
        s->need_args(a, 4, 4);
        auto phase = TouchInput::phase_named(a[0]);
        if (!phase) throw ScriptError{"unknown touch phase " + a[0] + " (began, moved, stationary, ended, cancelled)"};
        int id = ScriptRunner::parse_int(a[1], "the touch id");
        float x = parse_coordinate(a[2], "x"), y = parse_coordinate(a[3], "y");
        rt->touch_input().push(platform::Touch{id, {x, y}, *phase});
    });
    // One line a touch, with the id first and the phase last, unlike the order touch takes; no
    // touches print no lines.
    s->add("touches", "touches", [s, rt](const auto& a) {
        s->need_args(a, 0, 0);
        const TouchInput& in = rt->touch_input();
        for (int i = 0; i < in.touch_count(); ++i) {
            platform::Touch t = in.touch(i);
            s->out() << t.id << ' ' << number_text(t.position.x) << ' ' << number_text(t.position.y) << ' '
                     << TouchInput::name(t.phase) << '\n';
        }
        s->out() << std::flush;
    });
    // The words are joined again with one space between them, so a and b are typed as "a b".
    s->add("type", "type TEXT...", [s, rt](const auto& a) {
        s->need_args(a, 1, SIZE_MAX);
        std::string text = a[0];
        for (std::size_t i = 1; i < a.size(); ++i) text.append(" ").append(a[i]);
        rt->touch_input().type(text);
    });
    s->add("key", "key NAME", [s, rt](const auto& a) {
        s->need_args(a, 1, 1);
        auto key = TouchInput::key_named(a[0]);
        if (!key) throw ScriptError{"unknown key " + a[0] + " (backspace, enter)"};
        rt->touch_input().press_key(*key);
    });
    // With a word it sets and prints nothing; without one it only reports. The ads command follows
    // the same pattern.
    s->add("orientation", "orientation [ORIENTATION]", [s, rt](const auto& a) {
        s->need_args(a, 0, 1);
        ScreenState& screen = rt->screen_state();
        if (a.size() == 1) {
            auto o = ScreenState::orientation_named(a[0]);
            if (!o)
                throw ScriptError{"unknown orientation " + a[0] +
                                  " (portrait, portrait_upside_down, landscape_left, landscape_right, auto_rotation)"};
            screen.set_orientation(*o);
            return;
        }
        s->out() << screen.describe() << '\n' << std::flush;
    });
    s->add("ads", "ads [MODE]", [s, rt](const auto& a) {
        s->need_args(a, 0, 1);
        LocalAds& ads = rt->local_ads();
        if (a.size() == 1) {
            auto m = LocalAds::mode_named(a[0]);
            if (!m) throw ScriptError{"unknown ad mode " + a[0] + " (ready, not-ready, no-content, not-showable)"};
            ads.set_mode(*m);
            return;
        }
        s->out() << LocalAds::name(ads.mode()) << " shown=" << ads.shown_count() << '\n' << std::flush;
    });
    // Left and right are steps from the present rotation, passed as 1 and -1; a rotation's name is
    // passed on as the rotation itself. The empty case is tested first because the others read
    // a[0].
    s->add("device", "device [left|right|ROTATION]", [s, rt](const auto& a) {
        s->need_args(a, 0, 1);
        ScreenState& screen = rt->screen_state();
        if (a.size() == 0) {
            s->out() << "device=" << ScreenState::name(screen.device()) << " screen=" << ScreenState::name(screen.shape())
                     << '\n' << std::flush;
        } else if (a[0] == "left" || a[0] == "right") {
            screen.turn_device(a[0] == "left" ? 1 : -1);
        } else if (auto r = ScreenState::rotation_named(a[0])) {
            screen.device_turned(*r);
        } else {
            throw ScriptError{"unknown device turn " + a[0] +
                              " (left, right, portrait, portrait_upside_down, landscape_left, landscape_right)"};
        }
    });
    // Values are whole numbers, parsed before the store is touched. The settings pointer is
    // followed on every call, reading or writing, so it must be set before this command runs.
    s->add("settings", "settings KEY [VALUE]", [s, rt](const auto& a) {
        s->need_args(a, 1, 2);
        platform::SettingsStore& store = *rt->services().settings;
        if (a.size() == 2) {
            store.set(a[0], ScriptRunner::parse_int(a[1], "the value"));
            return;
        }
        s->out() << store.get(a[0]) << '\n' << std::flush;
    });
}

}  // namespace engine
