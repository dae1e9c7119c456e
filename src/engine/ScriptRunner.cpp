/*
 * Plays a text script against the runtime, a line at a time: run splits the line, looks its first
 * word up in commands_, settles the runtime and calls the command with the remaining words.
 * Commands report a fault by throwing ScriptError, which run turns into a numbered message and the
 * return value 2, so nothing after the faulty line is played. Built-in commands are registered
 * before the platform's, and a later registration under the same name replaces the earlier one.
 * The built-in commands capture `this`, so the runner must stay at its address while they can be
 * called.
 */
#include "engine/ScriptRunner.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>

#include "engine/SceneFile.h"
#include "platform/Binding.h"
#include "platform/ui/Control.h"

namespace engine {

using platform::Value;

std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0, n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // Reached when only blanks were left, so trailing spaces add no empty word.
        if (i >= n) break;
        // Tested only where a word begins: in `a#b` the "#" is an ordinary character.
        if (line[i] == '#') break;
        std::string w;
        // A quote opens a quoted word only at the word's start; in `a"b` it is kept as it stands.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < n) {
                    char e = line[i++];
                    // Only `n` is translated; any other escaped character stands for itself, so
                    // `\"` gives a quote and `\t` gives the letter t.
                    w += e == 'n' ? '\n' : e;
                } else {
                    w += c;
                }
            }
            if (!closed) throw ScriptError{"unterminated quoted word"};
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
        }
        // A quoted word ends at its closing quote even with no blank after it, so `"a"b` makes two
        // words. `""` is pushed as an empty word, which lets a script pass empty text.
        words.push_back(std::move(w));
    }
    return words;
}

ScriptRunner::ScriptRunner(Runtime& runtime, std::ostream& out) : runtime_(runtime), out_(out) {
    add_builtin_commands();
    add_platform_commands(*this, runtime_);
}

void ScriptRunner::add(const std::string& name, std::string usage, Command command) {
    commands_[name] = Entry{std::move(usage), std::move(command)};
}

void ScriptRunner::need_args(const std::vector<std::string>& args, std::size_t min, std::size_t max) const {
    // run sets current_ before it calls a command; the "?" serves calls made outside one.
    if (args.size() < min || args.size() > max)
        throw ScriptError{"usage: " + (current_ ? current_->usage : std::string("?"))};
}

platform::SceneObject& ScriptRunner::object(const std::string& path) const {
    platform::SceneObject* o = runtime_.scene().at(path);
    // An object removed earlier in the same frame is still in the scene, yet counts as absent
    // here, so later commands cannot touch it.
    if (!o || o->destroy_pending()) throw ScriptError{"no object at " + path};
    return *o;
}

platform::Component& ScriptRunner::component(platform::SceneObject& o, const std::string& type) const {
    const platform::TypeInfo* ti = runtime_.registry().find(type);
    if (!ti) throw ScriptError{"unknown component type " + type};
    platform::Component* c = o.component(*ti);
    if (!c) throw ScriptError{runtime_.scene().path_of(o) + " has no " + type};
    return *c;
}

int ScriptRunner::parse_int(const std::string& word, const char* what) {
    int v = 0;
    auto r = std::from_chars(word.data(), word.data() + word.size(), v);
    // The whole word must be used up: "12x" stops at the x and is refused. from_chars skips no
    // blanks and takes no leading plus, and a number too large for an int sets ec.
    if (r.ec != std::errc() || r.ptr != word.data() + word.size())
        throw ScriptError{std::string("not an integer for ") + what + ": " + word};
    return v;
}

platform::Arg ScriptRunner::parse_arg(platform::ArgKind kind, const std::string& w) {
    switch (kind) {
        case platform::ArgKind::None: return std::monostate{};
        case platform::ArgKind::Int: return static_cast<std::int32_t>(parse_int(w, "the argument"));
        case platform::ArgKind::Float: {
            // strtof sets errno on a range error but never clears it, so an old ERANGE would make
            // a good number fail.
            errno = 0;
            char* end = nullptr;
            float f = std::strtof(w.c_str(), &end);
            // An empty word needs its own test: strtof leaves `end` at its start, where *end is
            // already the terminator.
            if (w.empty() || *end != '\0' || errno == ERANGE) throw ScriptError{"not a number: " + w};
            return f;
        }
        case platform::ArgKind::Flag:
            if (w == "true" || w == "1") return true;
            if (w == "false" || w == "0") return false;
            throw ScriptError{"not a flag (true or false): " + w};
        case platform::ArgKind::Text: return w;
    }
    return std::monostate{};
}

void ScriptRunner::add_builtin_commands() {
    add("press", "press PATH", [this](const auto& a) {
        need_args(a, 1, 1);
        platform::SceneObject& o = object(a[0]);
        auto* control = o.get<platform::Control>();
        if (!control) throw ScriptError{a[0] + " has no Control"};
        if (!o.active_in_tree()) throw ScriptError{"control " + a[0] + " is not active in the tree"};
        control->press();
    });
    add("call", "call PATH TYPE.OP [ARG]", [this](const auto& a) {
        need_args(a, 2, 3);
        auto dot = a[1].find('.');
        // The first dot divides the word: "A.b.c" means type A and operation "b.c".
        if (dot == std::string::npos) throw ScriptError{"expected TYPE.OP, found " + a[1]};
        platform::Component& c = component(object(a[0]), a[1].substr(0, dot));
        std::string op = a[1].substr(dot + 1);
        const platform::OpInfo* info = c.type().op(op);
        if (!info) throw ScriptError{"no operation " + a[1]};
        // Whether an argument was given is judged by the word count, not by its content, so `""`
        // is a valid Text argument.
        if (info->arg == platform::ArgKind::None && a.size() == 3) throw ScriptError{a[1] + " takes no argument"};
        if (info->arg != platform::ArgKind::None && a.size() == 2)
            throw ScriptError{a[1] + " takes " + platform::arg_kind_name(info->arg)};
        platform::Arg arg = parse_arg(info->arg, a.size() == 3 ? a[2] : std::string());
        std::string error;
        if (!platform::call_op(c, op, arg, error)) throw ScriptError{error};
    });
    add("frames", "frames N", [this](const auto& a) {
        need_args(a, 1, 1);
        int n = parse_int(a[0], "frames");
        if (n < 0) throw ScriptError{"frames must not be negative"};
        for (int i = 0; i < n; ++i) runtime_.frame();
    });
    add("idle", "idle [MAX_FRAMES]", [this](const auto& a) {
        need_args(a, 0, 1);
        int max = a.empty() ? 600 : parse_int(a[0], "idle");
        if (max < 0) throw ScriptError{"idle needs a frame count of 0 or more"};
        runtime_.idle(max);
        // Running out of frames is a warning, not a script error: the script goes on with the next
        // line.
        if (runtime_.scheduler().pending())
            runtime_.log().warning("idle: work still pending after " + std::to_string(max) + " frames");
    });
    add("dump", "dump PATH [TYPE]", [this](const auto& a) {
        need_args(a, 1, 2);
        platform::SceneObject& o = object(a[0]);
        Value r = Value::record();
        r.set("path", Value(runtime_.scene().path_of(o)));
        r.set("name", Value(o.name()));
        r.set("active", Value(o.active_self()));
        r.set("active_in_tree", Value(o.active_in_tree()));
        if (a.size() == 2) {
            platform::Component& c = component(o, a[1]);
            r.set("type", Value(c.type().name));
            r.set("fields", component_fields(c));
        }
        out_ << platform::to_json(r, false) << '\n' << std::flush;
    });
    // Scene edits, as an author makes them around the row generators.
    add("remove", "remove PATH", [this](const auto& a) {
        need_args(a, 1, 1);
        platform::SceneObject& o = object(a[0]);
        if (!o.parent()) throw ScriptError{"the root cannot be removed"};
        // Gone at the end of the frame; references to it are cleared then.
        o.destroy();
    });
    add("clone", "clone PATH PARENT [NAME]", [this](const auto& a) {
        need_args(a, 2, 3);
        platform::SceneObject& o = object(a[0]);
        if (!o.parent()) throw ScriptError{"the root cannot be cloned"};
        platform::SceneObject& parent = object(a[1]);
        // Checked before cloning, so that a refused name leaves no copy in the scene.
        if (a.size() == 3 && a[2].empty()) throw ScriptError{"the copy's name must not be empty"};
        platform::SceneObject& copy = runtime_.scene().clone(o, &parent);
        if (a.size() == 3) copy.set_name(a[2]);
        out_ << runtime_.scene().path_of(copy) << '\n' << std::flush;
    });
    add("move", "move PATH PARENT [INDEX]", [this](const auto& a) {
        need_args(a, 2, 3);
        platform::SceneObject& o = object(a[0]);
        if (!o.parent()) throw ScriptError{"the root cannot be moved"};
        platform::SceneObject& parent = object(a[1]);
        // Either case would make the object its own ancestor.
        if (&parent == &o || parent.is_descendant_of(o))
            throw ScriptError{"cannot move " + a[0] + " under " + a[1] + ": the parent is inside the object moved"};
        // The highest index the object can take once moved. A parent with 4 children gives 3 when
        // the object is already one of them, and 4 when it comes from elsewhere.
        const int last = parent.child_count() - (o.parent() == &parent ? 1 : 0);
        int index = a.size() == 3 ? parse_int(a[2], "the index") : last;
        // The default index is `last` and passes this test, so a[2] is read only when the script
        // gave it.
        if (index < 0 || index > last)
            throw ScriptError{"index " + a[2] + " out of range (0 to " + std::to_string(last) + " under " + a[1] + ")"};
        // Moving D to index 1 among A B C D, `last` is 3: D goes last, then child(1) is sent
        // behind twice, giving A C D B and then A D B C.
        o.set_parent(&parent, false);
        // Moving puts it last; moving the siblings that belong after it behind it puts it at INDEX.
        for (int k = index; k < last; ++k) parent.child(index)->set_parent(&parent, false);
        out_ << runtime_.scene().path_of(o) << '\n' << std::flush;
    });
    add("active", "active PATH", [this](const auto& a) {
        need_args(a, 1, 1);
        out_ << (object(a[0]).active_in_tree() ? 1 : 0) << '\n' << std::flush;
    });
}

int ScriptRunner::run(std::istream& script, std::ostream& err) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        // Counted before any skipping, so blank and comment lines keep the reported numbers true
        // to the script.
        ++number;
        try {
            auto words = split_words(line);
            if (words.empty()) continue;
            auto it = commands_.find(words[0]);
            if (it == commands_.end()) throw ScriptError{"unknown command " + words[0]};
            // Points into a std::map node, which stays put when a command adds others while it
            // runs.
            current_ = &it->second;
            words.erase(words.begin());
            // Settling comes before each command, not after it, so what the last command sets off
            // is not settled by run itself.
            runtime_.settle();
            it->second.run(words);
            current_ = nullptr;
        } catch (const ScriptError& e) {
            // Output of the earlier commands is flushed before the error is written, which keeps
            // the two in order when both streams end in one place.
            out_ << std::flush;
            err << "script:" << number << ": " << e.reason << '\n' << std::flush;
            return 2;
        }
    }
    return 0;
}

int ScriptRunner::run_file(const std::string& file, std::ostream& err) {
    std::ifstream in(file);
    if (!in) {
        err << "script:0: cannot open " << file << '\n';
        return 2;
    }
    return run(in, err);
}

}  // namespace engine
