/*
 * Stores a call to a component operation as data and runs it later. Codec<Binding>::read checks
 * the target, type, operation and argument while a scene is read, and invoke looks the component
 * up again by type name at each run, because the object or component may have gone since. call_op
 * makes the last argument check before the call. A bad binding is a scene error when read, while a
 * failure at run time is only logged.
 */
#include "platform/Binding.h"

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"

namespace platform {

namespace {

Value arg_value(const Arg& a) {
    switch (arg_kind(a)) {
        case ArgKind::None: return Value();
        case ArgKind::Int: return Value(static_cast<std::int64_t>(std::get<std::int32_t>(a)));
        case ArgKind::Float: return Value::from_float(std::get<float>(a));
        case ArgKind::Flag: return Value(std::get<bool>(a));
        case ArgKind::Text: return Value(std::get<std::string>(a));
    }
    return Value();
}

// Converts a scene value to the argument kind an operation takes.
bool arg_from_value(ArgKind kind, const Value* v, Arg& out, std::string& error) {
    // A missing argument and a null one are treated alike: both suit an operation without an
    // argument, and both fail for one that takes something. out is written only on success.
    if (kind == ArgKind::None) {
        if (v && !v->is_null()) {
            error = "the operation takes no argument";
            return false;
        }
        out = std::monostate{};
        return true;
    }
    if (!v || v->is_null()) {
        error = std::string("missing argument: expected ") + arg_kind_name(kind);
        return false;
    }
    switch (kind) {
        case ArgKind::Int:
            // Scene integers are 64 bits wide and the argument 32, so a value such as 3000000000
            // is refused rather than cut down.
            if (v->is_int() && v->as_int() >= INT32_MIN && v->as_int() <= INT32_MAX) {
                out = static_cast<std::int32_t>(v->as_int());
                return true;
            }
            break;
        case ArgKind::Float:
            if (v->is_number()) {
                out = static_cast<float>(v->as_number());
                return true;
            }
            break;
        case ArgKind::Flag:
            if (v->is_flag()) {
                out = v->as_flag();
                return true;
            }
            break;
        case ArgKind::Text:
            if (v->is_text()) {
                out = v->as_text();
                return true;
            }
            break;
        case ArgKind::None: break;
    }
    error = std::string("wrong argument type: expected ") + arg_kind_name(kind) + ", found " + v->kind_name();
    return false;
}

// The chain of bindings running inside one another on this thread.
thread_local int nested_bindings = 0;
thread_local bool chain_refused = false;

// Lives for as long as one binding runs. The destructor of the outermost one brings the count back
// to 0 and lifts the refusal, so the next chain starts afresh.
struct NestedBinding {
    NestedBinding() { ++nested_bindings; }
    ~NestedBinding() {
        if (--nested_bindings == 0) chain_refused = false;
    }
    NestedBinding(const NestedBinding&) = delete;
    NestedBinding& operator=(const NestedBinding&) = delete;
};

}  // namespace

bool call_op(Component& c, std::string_view op, const Arg& arg, std::string& error) {
    const OpInfo* info = c.type().op(op);
    if (!info) {
        error = "no operation " + c.type().name + "." + std::string(op);
        return false;
    }
    Arg a = arg;
    // A whole number serves a float operation.
    if (info->arg == ArgKind::Float && arg_kind(a) == ArgKind::Int) a = static_cast<float>(std::get<std::int32_t>(a));
    // Int to float is the only conversion made. Any other mismatch is reported here, before the
    // operation is reached, so it is called only with the kind of argument it declares.
    if (arg_kind(a) != info->arg) {
        error = c.type().name + "." + info->name + " takes " + arg_kind_name(info->arg) + ", given " +
                arg_kind_name(arg_kind(a));
        return false;
    }
    info->invoke(c.type().self(&c), a);
    return true;
}

void invoke(const Binding& b) {
    if (!b.target) return;
    Scene& scene = b.target->scene();
    if (b.target->destroy_pending()) {
        scene.services().log->warning("Binding target is destroyed: " + scene.path_of(*b.target));
        return;
    }
    const TypeInfo* type = scene.services().registry ? scene.services().registry->find(b.type) : nullptr;
    Component* c = type ? b.target->component(*type) : nullptr;
    if (!c) {
        scene.services().log->warning("Binding target has no " + b.type + ": " + scene.path_of(*b.target));
        return;
    }
    // A binding that runs itself again would recurse until the stack gives out; past the limit
    // the rest of the chain is cut, so a fan of such bindings cannot multiply either.
    if (chain_refused) return;
    // With a limit of N, N bindings may run nested and the next one is refused. The flag then
    // makes further ones return at once until the outermost has ended, so a chain logs this
    // warning once.
    if (nested_bindings >= kMaxNestedBindings) {
        chain_refused = true;
        scene.services().log->warning("Binding refused: more than " + std::to_string(kMaxNestedBindings) +
                                      " bindings run inside one another: " + b.type + "." + b.op + " on " +
                                      scene.path_of(*b.target));
        return;
    }
    NestedBinding nested;
    std::string error;
    if (!call_op(*c, b.op, b.arg, error)) scene.services().log->warning("Binding failed: " + error);
}

Value Codec<Binding>::write(const Binding& b, const WriteContext& ctx) {
    Value r = Value::record();
    r.set("target", b.target ? Value(ctx.path_of(*b.target)) : Value());
    r.set("type", Value(b.type));
    r.set("op", Value(b.op));
    // Left out for an operation without an argument; read takes a missing "arg" as exactly that.
    if (arg_kind(b.arg) != ArgKind::None) r.set("arg", arg_value(b.arg));
    return r;
}

void Codec<Binding>::read(Binding& out, const Value& v, ReadContext& ctx, const std::string& path) {
    if (!v.is_record()) throw_wrong_type(path, "binding record", v);
    // An unknown key is an error, so a misspelt "arg" isn't silently lost.
    for (const auto& [key, value] : v.as_record())
        if (key != "target" && key != "type" && key != "op" && key != "arg")
            throw_scene_error(path + "." + key, "unknown field \"" + key + "\"");
    const Value* target = v.get("target");
    const Value* type = v.get("type");
    const Value* op = v.get("op");
    if (!target) throw_scene_error(path, "binding without \"target\"");
    if (!type || !type->is_text()) throw_scene_error(path + ".type", "binding needs a component type as text");
    if (!op || !op->is_text()) throw_scene_error(path + ".op", "binding needs an operation name as text");
    // Filled here and moved to out only after the last check, so a failed read leaves the caller's
    // binding as it was.
    Binding b;
    Codec<SceneObject*>::read(b.target, *target, ctx, path + ".target");
    if (!b.target) throw_scene_error(path + ".target", "binding without a target");
    const TypeInfo* ti = ctx.registry().find(type->as_text());
    if (!ti) throw_scene_error(path + ".type", "unknown component type \"" + type->as_text() + "\"");
    const OpInfo* oi = ti->op(op->as_text());
    if (!oi) throw_scene_error(path + ".op", "unknown operation \"" + op->as_text() + "\" of " + ti->name);
    if (!b.target->component(*ti))
        throw_scene_error(path + ".target", "reference to no component: \"" + target->as_text() + "\" has no " + ti->name);
    std::string error;
    // The operation has to be found first, because its argument kind decides how the scene value
    // is converted.
    if (!arg_from_value(oi->arg, v.get("arg"), b.arg, error)) throw_scene_error(path + ".arg", error);
    b.type = ti->name;
    b.op = oi->name;
    out = std::move(b);
}

}  // namespace platform
