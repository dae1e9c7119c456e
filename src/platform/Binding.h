#pragma once
// A binding names an operation to run: target object, component type, operation, argument.
// Controls hold ordered lists of them; animation states hold them as events.
#include <string>

#include "platform/Codec.h"

namespace platform {

class Scene;

struct Binding {
    SceneObject* target = nullptr;
    std::string type;
    std::string op;
    Arg arg;
};

// How many bindings may run inside one another (a press whose binding presses another
// control, and so on).
inline constexpr int kMaxNestedBindings = 16;

// Runs the binding on the target's first component of its type. A target or component that
// is gone is logged as a warning and skipped. A binding that would run deeper than
// kMaxNestedBindings is refused with one warning, and so is every further nested binding of
// that chain until its outermost binding returns.
void invoke(const Binding& b);

// Calls an operation on a component by name with an argument of the operation's kind.
// Returns false with a reason when there is no such operation or the argument does not fit.
bool call_op(Component& c, std::string_view op, const Arg& arg, std::string& error);

// Scene files write a binding as {"target": PATH, "type": T, "op": OP, "arg": A}; "arg" is left
// out for operations without one. Reading checks that the type, the operation and a component
// of that type on the target exist, and that the argument fits the operation.
template <>
struct Codec<Binding> {
    static Value write(const Binding& b, const WriteContext& ctx);
    static void read(Binding& out, const Value& v, ReadContext& ctx, const std::string& path);
    static void remap(Binding& b, const Remap& m) { b.target = m.map(b.target); }
};

}  // namespace platform
