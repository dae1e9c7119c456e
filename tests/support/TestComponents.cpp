#include "support/TestComponents.h"

#include "platform/SceneObject.h"

namespace testing_support {

std::vector<std::string>& moments() {
    static std::vector<std::string> m;
    return m;
}

void Counter::describe(platform::Describe<Counter>& d) {
    d.field<&Counter::count>("count")
        .field<&Counter::scale>("scale")
        .field<&Counter::enabled>("enabled")
        .field<&Counter::label>("label")
        .op<&Counter::Add>("Add")
        .op<&Counter::Scale>("Scale")
        .op<&Counter::Enable>("Enable")
        .op<&Counter::Label>("Label")
        .op<&Counter::Reset>("Reset");
}

void Probe::created() {
    ++created_count;
    moments().push_back("created:" + tag);
}
void Probe::started() {
    ++started_count;
    moments().push_back("started:" + tag);
}
void Probe::frame() {
    ++frame_count;
    moments().push_back("frame:" + tag);
}

void Probe::describe(platform::Describe<Probe>& d) {
    d.field<&Probe::tag>("tag")
        .state<&Probe::created_count>("created_count")
        .state<&Probe::started_count>("started_count")
        .state<&Probe::frame_count>("frame_count");
}

void Entry::describe(platform::RecordDescribe<Entry>& d) {
    d.field<&Entry::title>("title").field<&Entry::year>("year").field<&Entry::row>("row");
}

void Holder::describe(platform::Describe<Holder>& d) {
    d.field<&Holder::text>("text")
        .field<&Holder::number>("number")
        .field<&Holder::amount>("amount")
        .field<&Holder::flag>("flag")
        .field<&Holder::colour>("colour")
        .field<&Holder::point>("point")
        .field<&Holder::picture>("picture")
        .field<&Holder::target>("target")
        .field<&Holder::counter>("counter")
        .field<&Holder::targets>("targets")
        .field<&Holder::numbers>("numbers")
        .field<&Holder::entries>("entries")
        .field<&Holder::mood>("mood")
        .state<&Holder::seen>("seen");
}

void register_test_components(platform::Registry& r) {
    r.add<Counter>("Counter");
    r.add<Probe>("Probe");
    r.add<Holder>("Holder");
}

}  // namespace testing_support
