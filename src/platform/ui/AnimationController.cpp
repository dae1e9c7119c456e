#include "platform/ui/AnimationController.h"

#include "platform/Log.h"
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
    if (!states.empty()) current_ = states.front().name;
    time_ = 0;
    running_ = false;
}

const AnimState* AnimationController::state_named(const std::string& name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

void AnimationController::play(std::string name) {
    if (!state_named(name)) {
        log().warning("Animation state not found: " + name);
        return;
    }
    current_ = std::move(name);
    time_ = 0;
    running_ = true;
}

void AnimationController::rebind() { created(); }

void AnimationController::describe(Describe<AnimationController>& d) {
    d.field<&AnimationController::states>("states")
        .state<&AnimationController::current_state>("current_state")
        .state<&AnimationController::state_time>("state_time")
        .op<&AnimationController::play>("play")
        .op<&AnimationController::rebind>("rebind");
}

}  // namespace platform
