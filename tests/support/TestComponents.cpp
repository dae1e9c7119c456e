/*
 * Gives the test components their names for scenes and scripts: each describe function ties C++
 * members to strings, and register_test_components adds the three components to a registry. The
 * lifecycle methods of Probe also append to one process-wide list, so the order across several
 * objects can be checked.
 */
#include "support/TestComponents.h"

#include "platform/SceneObject.h"

namespace testing_support {

// Built on first use and the same list on each call. Constructing a TestRuntime empties it, so a
// second runtime in one test drops what the first recorded.
std::vector<std::string>& moments() {
    static std::vector<std::string> m;
    return m;
}

void Counter::describe(platform::Describe<Counter>& d) {
    d.name("Counter")
        .field<&Counter::count>("count")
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
    d.name("Probe")
        .field<&Probe::tag>("tag")
        .state<&Probe::created_count>("created_count")
        .state<&Probe::started_count>("started_count")
        .state<&Probe::frame_count>("frame_count");
}

void Entry::describe(platform::RecordDescribe<Entry>& d) {
    d.field<&Entry::title>("title").field<&Entry::year>("year").field<&Entry::row>("row");
}

void Keeper::describe(platform::Describe<Keeper>& d) {
    d.name("Keeper")
        .field<&Keeper::text>("text")
        .field<&Keeper::number>("number")
        .field<&Keeper::amount>("amount")
        .field<&Keeper::flag>("flag")
        .field<&Keeper::colour>("colour")
        .field<&Keeper::point>("point")
        .field<&Keeper::picture>("picture")
        .field<&Keeper::target>("target")
        .field<&Keeper::counter>("counter")
        .field<&Keeper::targets>("targets")
        .field<&Keeper::numbers>("numbers")
        .field<&Keeper::entries>("entries")
        .field<&Keeper::mood>("mood")
        .state<&Keeper::seen>("seen");
}

// TestRuntime calls this in its constructor, before a test can load a scene that uses these types.
void register_test_components(platform::Registry& r) {
    r.add<Counter>();
    r.add<Probe>();
    r.add<Keeper>();
}

}  // namespace testing_support
