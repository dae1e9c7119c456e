#pragma once
// Resumable tasks: C++20 coroutines run by the engine's scheduler.
//
//   platform::Task PhotoLoad::LoadObject() {
//       auto pack = co_await packs().load(path);   // suspends; resumes on a later frame
//       ...
//   }
//   tasks().start(*this, LoadObject());
//
// A task runs at once up to its first suspension. Awaiting a platform operation or another
// task suspends it; the scheduler resumes it on the main thread between frames, never inside
// another operation. A task ends when its owner's object is destroyed.
#include <coroutine>
#include <functional>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace platform {

class Tasks;
using TaskId = std::uint64_t;

class Task {
public:
    struct promise_type {
        Tasks* tasks = nullptr;
        TaskId id = 0;
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Task() { reset(); }

    explicit operator bool() const { return static_cast<bool>(h_); }
    // The scheduler takes the coroutine over.
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a task starts it as a nested task of the same owner; the awaiting task resumes
    // once it has ended.
    struct NestedAwaiter;
    NestedAwaiter operator co_await() &&;

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// The scheduler of resumable tasks, as components and awaitables see it.
class Tasks {
public:
    virtual ~Tasks() = default;

    // Starts `task` for `owner`: runs it at once to its first suspension.
    virtual TaskId start(class Component& owner, Task task) = 0;
    // Live tasks, background work in flight and completions not yet delivered.
    virtual bool pending() const = 0;
    virtual bool alive(TaskId id) const = 0;

    // For awaitables. Starts `child` with the owner of `parent`; `parent` resumes once the
    // child has ended.
    virtual void start_nested(TaskId parent, Task child) = 0;
    // Resumes the task at the next resumption point (main thread only). Unknown ids are ignored.
    virtual void resume_later(TaskId id) = 0;
    // Runs `fn` on the main thread at the start of a later frame. Safe from any thread.
    virtual void post(std::function<void()> fn) = 0;
    // Runs `work` on a worker thread; it counts as pending until it returns.
    virtual void run_in_background(std::function<void()> work) = 0;
};

struct Task::NestedAwaiter {
    Task child;
    bool await_ready() const noexcept { return !child; }
    void await_suspend(Handle parent) {
        parent.promise().tasks->start_nested(parent.promise().id, std::move(child));
    }
    void await_resume() const noexcept {}
};

inline Task::NestedAwaiter Task::operator co_await() && { return NestedAwaiter{std::move(*this)}; }

// The result of an asynchronous platform operation, completed on the main thread. Awaiting it
// suspends the task until then.
template <class T>
class Async {
public:
    struct State {
        bool done = false;
        std::optional<T> value;
        TaskId waiter = 0;
        Tasks* tasks = nullptr;

        void complete(T v) {
            value = std::move(v);
            done = true;
            if (waiter && tasks) tasks->resume_later(waiter);
        }
    };

    Async() : s_(std::make_shared<State>()) {}
    explicit Async(std::shared_ptr<State> s) : s_(std::move(s)) {}

    std::shared_ptr<State> state() const { return s_; }
    bool done() const { return s_->done; }
    const T& value() const { return *s_->value; }

    bool await_ready() const noexcept { return s_->done; }
    void await_suspend(Task::Handle h) {
        s_->waiter = h.promise().id;
        s_->tasks = h.promise().tasks;
    }
    T await_resume() { return std::move(*s_->value); }

private:
    std::shared_ptr<State> s_;
};

// Runs `work` on a worker thread and completes the returned operation with its result on the
// main thread.
template <class T, class F>
Async<T> in_background(Tasks& tasks, F work) {
    Async<T> op;
    auto state = op.state();
    tasks.run_in_background([&tasks, state, work = std::move(work)]() mutable {
        auto result = std::make_shared<T>(work());
        tasks.post([state, result]() mutable { state->complete(std::move(*result)); });
    });
    return op;
}

}  // namespace platform
