/*
 * Plays keyframed states on scene objects. Each frame, advance moves the current state's clock,
 * samples every track at that time, writes the results to the targets and then invokes the
 * bindings of the events that have come due. Every switch of state goes through enter, which
 * resets the clock and raises a generation count; advance compares that count after each binding
 * to learn whether the binding switched state under it. The values found in created, before
 * anything is written, are what rebind later puts back.
 */
#include "platform/ui/AnimationController.h"

#include <cmath>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/Registry.h"

namespace platform {

void AnimKey::describe(RecordDescribe<AnimKey>& d) {
    d.field<&AnimKey::time>("time").field<&AnimKey::value>("value");
}

void AnimTrack::describe(RecordDescribe<AnimTrack>& d) {
    d.field<&AnimTrack::target>("target")
        .field<&AnimTrack::property>("property")
        .field<&AnimTrack::keys>("keys");
}

void AnimEvent::describe(RecordDescribe<AnimEvent>& d) {
    d.field<&AnimEvent::time>("time").field<&AnimEvent::binding>("binding");
}

void AnimState::describe(RecordDescribe<AnimState>& d) {
    d.field<&AnimState::name>("name")
        .field<&AnimState::length>("length")
        .field<&AnimState::loop>("loop")
        .field<&AnimState::tracks>("tracks")
        .field<&AnimState::events>("events");
}

void AnimationController::created() {
    // What rebind goes back to: each animated property as the scene set it.
    at_load_.clear();
    for (const auto& st : states)
        for (const auto& tr : st.tracks) {
            if (!tr.target) continue;
            // Several states may animate the same property of the same target. Nothing has been
            // written yet, so each of them would read the same value and one entry is enough.
            bool known = false;
            for (const auto& s : at_load_) known = known || (s.target == tr.target && s.property == tr.property);
            if (!known) at_load_.push_back({tr.target, tr.property, read(*tr.target, tr.property)});
        }
    if (!states.empty()) enter(states.front().name);
}

// Gives the first match when names repeat. The pointer leads into states, so it holds only while
// that vector is left alone.
const AnimState* AnimationController::state_named(const std::string& name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

void AnimationController::enter(const std::string& name) {
    // Rises even when the current state is entered again, so advance also notices a binding that
    // replays its own state; comparing names would miss that.
    ++generation_;
    current_ = name;
    time_ = 0;
    // Minus one marks a state that has not had a frame yet: advance then leaves the clock at 0,
    // and events at time 0 still count as due.
    last_event_time_ = -1;
    running_ = true;
}

void AnimationController::play(std::string name) {
    if (!state_named(name)) {
        log().warning("Animation state not found: " + name);
        return;
    }
    enter(name);
}

void AnimationController::rebind() {
    // Values go back before the default state is entered; its own tracks are written over them at
    // the next advance.
    for (const auto& s : at_load_)
        if (!s.target->destroy_pending()) write(*s.target, s.property, s.value);
    if (!states.empty()) enter(states.front().name);
    else current_.clear();
}

void AnimationController::frame() { advance(clock().delta_time()); }

void AnimationController::advance(float dt) {
    if (!running_) return;
    // The state is looked up by name on every call, so a current state that has been removed or
    // renamed stops the controller here.
    const AnimState* st = state_named(current_);
    if (!st) {
        running_ = false;
        return;
    }
    const std::uint64_t entered = generation_;
    float after = last_event_time_;  // events later than this are due
    // The first frame of a state shows its start; later frames move on.
    if (after >= 0) time_ += dt;
    bool ended = false;
    // A state without length stays at time 0, which also keeps fmod away from a zero divisor. If
    // it loops, it rewrites its values each frame, but its events at 0 run once, because
    // last_event_time_ is 0 from then on.
    if (st->length <= 0) {
        time_ = 0;
        ended = !st->loop;
    } else if (time_ >= st->length) {
        // With length 2, events run up to 1.9 and a dt of 0.3, the clock reaches 2.2: events in
        // (1.9, 2] run here, the clock wraps to 0.2, and events from 0 to 0.2 run below. A dt
        // spanning several laps still runs only the rest of the old lap and the start of the last.
        if (st->loop) {
            // The lap that ends runs its remaining events before the next lap begins.
            for (const auto& e : st->events)
                if (e.time > after && e.time <= st->length) {
                    invoke(e.binding);
                    if (generation_ != entered) return;
                }
            time_ = std::fmod(time_, st->length);
            after = -1;
        } else {
            time_ = st->length;
            ended = true;
        }
    }
    // Values are written before the events run, so a binding sees the targets as they are at this
    // time.
    apply(*st, time_);
    for (const auto& e : st->events)
        if (e.time > after && e.time <= time_) {
            invoke(e.binding);
            // An event that plays a state ends this one's frame.
            if (generation_ != entered) return;
        }
    // Reached only if no binding entered a state. Writing it after such a switch would replace the
    // -1 set by enter, and the new state would lose its first frame and its events at time 0.
    last_event_time_ = time_;
    if (ended) running_ = false;
}

namespace {

// Expects keys in ascending time. Before the first key and after the last, the nearest key's value
// holds; between two keys the value is linear: from 10 at time 0 to 20 at time 2, t = 0.5 gives u
// = 0.25 and 12.5.
Vec3 sample(const std::vector<AnimKey>& keys, float t, bool step) {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const AnimKey& a = keys[i - 1];
        const AnimKey& b = keys[i];
        if (t <= b.time) {
            // In step mode the earlier value holds until the later key's time is reached exactly,
            // then the later value applies.
            if (step || b.time <= a.time) return t < b.time ? a.value : b.value;
            float u = (t - a.time) / (b.time - a.time);
            return {a.value.x + (b.value.x - a.value.x) * u, a.value.y + (b.value.y - a.value.y) * u,
                    a.value.z + (b.value.z - a.value.z) * u};
        }
    }
    return keys.back().value;
}

}  // namespace

// Active is an on/off value, so it is sampled in steps; blended, it would flip halfway between
// keys, where write has its 0.5 threshold.
void AnimationController::apply(const AnimState& s, float t) {
    for (const auto& tr : s.tracks)
        if (tr.target && !tr.target->destroy_pending())
            write(*tr.target, tr.property, sample(tr.keys, t, tr.property == AnimProperty::Active));
}

Vec3 AnimationController::read(SceneObject& o, AnimProperty p) {
    LayoutRect* r = o.rect();
    switch (p) {
        case AnimProperty::Position: return r ? r->position : Vec3{};
        case AnimProperty::Size:
        // z stays 0 here, so writing the saved value back as FittedSize adds no fitted height and
        // restores the plain size delta.
        case AnimProperty::FittedSize: return r ? Vec3{r->size_delta.x, r->size_delta.y, 0} : Vec3{};
        case AnimProperty::Scale: return r ? r->scale : Vec3{1, 1, 1};
        case AnimProperty::Alpha:
            if (auto* iv = o.get<ImageView>()) return {iv->colour.a, 0, 0};
            if (auto* tl = o.get<TextLabel>()) return {tl->colour.a, 0, 0};
            return {1, 0, 0};
        case AnimProperty::Active: return {o.active_self() ? 1.0f : 0.0f, 0, 0};
    }
    return {};
}

// A property whose component is missing on the target is skipped without a message.
void AnimationController::write(SceneObject& o, AnimProperty p, Vec3 v) {
    LayoutRect* r = o.rect();
    switch (p) {
        case AnimProperty::Position:
            if (r) r->position = v;
            break;
        case AnimProperty::Size:
            if (r) r->size_delta = {v.x, v.y};
            break;
        case AnimProperty::FittedSize:
            if (r) {
                // As size; without a group of its own the target fits its present height.
                auto* group = o.get<VerticalLayoutGroup>();
                float fitted = group ? group->fitted_height(true) : r->height();
                // A key of {300, 20, 0.5} with a fitted height of 400 gives a size delta of 300 by
                // 220.
                r->size_delta = {v.x, v.y + v.z * fitted};
            }
            break;
        case AnimProperty::Scale:
            if (r) r->scale = v;
            break;
        case AnimProperty::Alpha:
            if (auto* iv = o.get<ImageView>()) iv->colour.a = v.x;
            if (auto* tl = o.get<TextLabel>()) tl->colour.a = v.x;
            break;
        case AnimProperty::Active: o.set_active(v.x >= 0.5f); break;
    }
}

void AnimationController::describe(Describe<AnimationController>& d) {
    d.name("AnimationController")
        .field<&AnimationController::states>("states")
        .state<&AnimationController::current_state>("current_state")
        .state<&AnimationController::state_time>("state_time")
        .op<&AnimationController::play>("play")
        .op<&AnimationController::rebind>("rebind");
}

}  // namespace platform
