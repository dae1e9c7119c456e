#include "engine/SceneFile.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/BoundedJson.h"
#include "platform/Image.h"
#include "platform/Registry.h"
#include "platform/ui/LayoutRect.h"

namespace engine {

using platform::Value;

namespace {

using json = nlohmann::ordered_json;

Value from_json(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return Value();
        case json::value_t::boolean: return Value(j.get<bool>());
        case json::value_t::number_integer: return Value(j.get<std::int64_t>());
        case json::value_t::number_unsigned: {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT64_MAX)) return Value(static_cast<double>(u));
            return Value(static_cast<std::int64_t>(u));
        }
        case json::value_t::number_float: return Value(j.get<double>());
        case json::value_t::string: return Value(j.get<std::string>());
        case json::value_t::array: {
            Value l = Value::list();
            for (const auto& e : j) l.push(from_json(e));
            return l;
        }
        case json::value_t::object: {
            Value r = Value::record();
            for (const auto& [k, v] : j.items()) r.as_record().emplace_back(k, from_json(v));
            return r;
        }
        default: return Value();
    }
}

class Reader final : public platform::ReadContext {
public:
    Reader(platform::Scene& scene, const platform::Services& s) : scene_(scene), services_(s) {}
    platform::SceneObject* object_at(std::string_view path) override { return scene_.at(path); }
    platform::Image image(const std::string& name, std::string& error) override {
        if (!services_.resources) {
            error = "no resources";
            return {};
        }
        return services_.resources->image(name, error);
    }
    const platform::Registry& registry() const override { return *services_.registry; }

private:
    platform::Scene& scene_;
    const platform::Services& services_;
};

[[noreturn]] void fail(const std::string& path, std::string reason) { throw platform::SceneError{path, std::move(reason)}; }

const Value& need(const Value& rec, const char* key, const std::string& path) {
    const Value* v = rec.get(key);
    if (!v) fail(path, std::string("missing \"") + key + "\"");
    return *v;
}

// A component or object record waiting for its fields, once every object exists.
struct Pending {
    platform::Component* component;
    const Value* record;
    std::string path;
};

void read_fields(const Pending& p, platform::ReadContext& ctx) {
    const platform::TypeInfo& type = p.component->type();
    void* self = type.self(p.component);
    for (const auto& [key, value] : p.record->as_record()) {
        if (key == "type") continue;
        const platform::FieldInfo* f = type.field(key);
        std::string at = p.path + "." + key;
        if (!f) fail(at, "unknown field \"" + key + "\" of " + type.name);
        if (f->read_only) fail(at, "field \"" + key + "\" of " + type.name + " is read-only");
        f->read(self, value, ctx, at);
    }
}

std::string object_depth_reason() {
    return "objects nested deeper than " + std::to_string(max_scene_object_depth) + " levels";
}

void build(platform::Scene& scene, const platform::Registry& registry, const Value& obj, platform::SceneObject* parent,
           const std::string& path, std::vector<Pending>& pending, int depth) {
    if (depth > max_scene_object_depth) fail(path, object_depth_reason());
    if (!obj.is_record()) platform::throw_wrong_type(path, "object record", obj);
    for (const auto& [key, v] : obj.as_record())
        if (key != "name" && key != "active" && key != "rect" && key != "components" && key != "children")
            fail(path + "." + key, "unknown key \"" + key + "\"");
    const Value& name = need(obj, "name", path);
    if (!name.is_text()) platform::throw_wrong_type(path + ".name", "text", name);
    platform::SceneObject& o = scene.create(name.as_text(), parent);
    if (const Value* a = obj.get("active")) {
        if (!a->is_flag()) platform::throw_wrong_type(path + ".active", "flag", *a);
        o.set_active(a->as_flag());
    }
    if (const Value* r = obj.get("rect")) {
        if (!r->is_record()) platform::throw_wrong_type(path + ".rect", "record", *r);
        auto& rect = o.add<platform::LayoutRect>();
        pending.push_back({&rect, r, path + ".rect"});
    }
    if (const Value* cs = obj.get("components")) {
        if (!cs->is_list()) platform::throw_wrong_type(path + ".components", "list", *cs);
        for (std::size_t i = 0; i < cs->as_list().size(); ++i) {
            const Value& c = cs->as_list()[i];
            std::string at = path + ".components[" + std::to_string(i) + "]";
            if (!c.is_record()) platform::throw_wrong_type(at, "component record", c);
            const Value& type = need(c, "type", at);
            if (!type.is_text()) platform::throw_wrong_type(at + ".type", "text", type);
            if (type.as_text() == "LayoutRect") fail(at + ".type", "a layout rectangle is given as the object's \"rect\"");
            const platform::TypeInfo* ti = registry.find(type.as_text());
            if (!ti) fail(at + ".type", "unknown component type \"" + type.as_text() + "\"");
            platform::Component& comp = o.add(ti->make(), *ti);
            pending.push_back({&comp, &c, at});
        }
    }
    if (const Value* ch = obj.get("children")) {
        if (!ch->is_list()) platform::throw_wrong_type(path + ".children", "list", *ch);
        for (std::size_t i = 0; i < ch->as_list().size(); ++i)
            build(scene, registry, ch->as_list()[i], &o, path + ".children[" + std::to_string(i) + "]", pending,
                  depth + 1);
    }
}

class Writer final : public platform::WriteContext {
public:
    explicit Writer(const platform::Scene& scene) : scene_(scene) {}
    std::string path_of(const platform::SceneObject& o) const override { return scene_.path_of(o); }

private:
    const platform::Scene& scene_;
};

// Scene fields that differ from a fresh component's, in declaration order.
Value changed_fields(const platform::Component& c, const Writer& w, std::map<const platform::TypeInfo*, Value>& defaults) {
    const platform::TypeInfo& type = c.type();
    auto it = defaults.find(&type);
    if (it == defaults.end()) {
        auto fresh = type.make();
        Value d = Value::record();
        for (const auto& f : type.fields)
            if (!f.read_only) d.set(f.name, f.write(type.cself(fresh.get()), w));
        it = defaults.emplace(&type, std::move(d)).first;
    }
    Value out = Value::record();
    for (const auto& f : type.fields) {
        if (f.read_only) continue;
        Value v = f.write(type.cself(&c), w);
        const Value* d = it->second.get(f.name);
        if (!d || !(*d == v)) out.set(f.name, std::move(v));
    }
    return out;
}

Value write_object(const platform::SceneObject& o, const Writer& w, std::map<const platform::TypeInfo*, Value>& defaults,
                   int depth) {
    // A file deeper than a load accepts would be a scene nobody can open again.
    if (depth > max_scene_object_depth) fail(w.path_of(o), object_depth_reason());
    Value r = Value::record();
    r.set("name", Value(o.name()));
    if (!o.active_self()) r.set("active", Value(false));
    if (o.rect()) r.set("rect", changed_fields(*o.rect(), w, defaults));
    Value comps = Value::list();
    for (const auto& c : o.components()) {
        if (c.get() == o.rect()) continue;
        Value cr = Value::record();
        cr.set("type", Value(c->type().name));
        Value fields = changed_fields(*c, w, defaults);
        for (auto& [k, v] : fields.as_record()) cr.set(k, std::move(v));
        comps.push(std::move(cr));
    }
    if (!comps.as_list().empty()) r.set("components", std::move(comps));
    Value children = Value::list();
    for (int i = 0; i < o.child_count(); ++i) children.push(write_object(*o.child(i), w, defaults, depth + 1));
    if (!children.as_list().empty()) r.set("children", std::move(children));
    return r;
}

}  // namespace

bool parse_json(std::string_view text, Value& out, SceneLoadError& error, int max_depth) {
    try {
        out = from_json(parse_bounded_json(text, max_depth));
        return true;
    } catch (const JsonTooDeep&) {
        error = {"$", "lists and records nested deeper than " + std::to_string(max_depth) + " levels"};
        return false;
    } catch (const json::exception& e) {
        // Syntax faults and numbers too large to hold alike.
        std::string what = e.what();
        // nlohmann prefixes its own tag; the byte position is what helps an author.
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        error = {"$", "syntax error: " + what};
        return false;
    }
}

std::unique_ptr<platform::Scene> load_scene(std::string_view text, const platform::Services& services,
                                            SceneLoadError& error) {
    if (text.size() > max_scene_file_bytes) {
        error = {"$", "larger than " + std::to_string(max_scene_file_bytes) + " bytes"};
        return nullptr;
    }
    Value doc;
    if (!parse_json(text, doc, error)) return nullptr;
    auto scene = std::make_unique<platform::Scene>(services);
    try {
        if (!doc.is_record()) platform::throw_wrong_type("$", "record", doc);
        for (const auto& [key, v] : doc.as_record())
            if (key != "objects") fail("$." + key, "unknown key \"" + key + "\"");
        const Value& objects = need(doc, "objects", "$");
        if (!objects.is_list()) platform::throw_wrong_type("$.objects", "list", objects);
        std::vector<Pending> pending;
        for (std::size_t i = 0; i < objects.as_list().size(); ++i)
            build(*scene, *services.registry, objects.as_list()[i], nullptr, "$.objects[" + std::to_string(i) + "]",
                  pending, 1);
        Reader reader(*scene, services);
        for (const auto& p : pending) read_fields(p, reader);
    } catch (const platform::SceneError& e) {
        error = {e.path, e.reason};
        return nullptr;
    }
    return scene;
}

std::unique_ptr<platform::Scene> load_scene_file(const std::string& file, const platform::Services& services,
                                                 SceneLoadError& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = {"$", "cannot open " + file};
        return nullptr;
    }
    // Read in pieces and stop past the bound: enough to refuse, never the whole of a huge file.
    std::string text;
    char piece[1 << 16];
    while (text.size() <= max_scene_file_bytes && (in.read(piece, sizeof piece) || in.gcount() > 0))
        text.append(piece, static_cast<std::size_t>(in.gcount()));
    return load_scene(text, services, error);
}

std::string save_scene(const platform::Scene& scene) {
    Writer w(scene);
    std::map<const platform::TypeInfo*, Value> defaults;
    Value objects = Value::list();
    const platform::SceneObject& root = scene.root();
    for (int i = 0; i < root.child_count(); ++i) objects.push(write_object(*root.child(i), w, defaults, 1));
    Value doc = Value::record();
    doc.set("objects", std::move(objects));
    return platform::to_json(doc, true) + "\n";
}

bool save_scene_file(const platform::Scene& scene, const std::string& file, std::string& error) {
    std::string text;
    try {
        text = save_scene(scene);
    } catch (const platform::SceneError& e) {
        error = "cannot save " + file + ": " + e.path + ": " + e.reason;
        return false;
    }
    // Write beside the target and rename, so a failed save never leaves half a scene.
    std::string tmp = file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
            error = "cannot write " + tmp;
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        error = "cannot replace " + file + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

Value component_fields(const platform::Component& c) {
    Writer w(c.scene());
    const platform::TypeInfo& type = c.type();
    Value out = Value::record();
    for (const auto& f : type.fields) out.set(f.name, f.write(type.cself(&c), w));
    return out;
}

}  // namespace engine

