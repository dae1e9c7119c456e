#pragma once
// Resumable tasks: C++20 coroutines run by the engine's scheduler.
//
//   platform::Task<SaveOutcome> save(...) {
//       Result r = co_await writing;               // suspends; resumes on a later frame
//       ...
//       co_return r.outcome;
//   }
//   platform::Task<> downloadAsset(...) {
//       platform::Task<SaveOutcome> saving = save(...);
//       SaveOutcome outcome = co_await std::move(saving);   // the child's result, or its error
//       ...
//   }
//   tasks().start(*this, downloadAsset(...));
//
// A task runs at once up to its first suspension. Awaiting a platform operation or another
// task suspends it; the scheduler resumes it on the main thread between frames, never inside
// another operation. A task ends when its owner's object is destroyed.
//
// An exception that escapes a task ends it and is rethrown where its parent awaits it, so the
// parent decides: it catches the error, or fails in turn. The scheduler logs the error of a
// top-level task, which has no parent to hand it to.
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace platform {

class Tasks;
using TaskId = std::uint64_t;

template <class T = void>
class Task;

namespace detail {

// What the promises of all tasks share, whatever their result: the scheduler's bookkeeping
// and the error that ended the coroutine.
struct PromiseBase {
    Tasks* tasks = nullptr;
    TaskId id = 0;
    std::exception_ptr error;

    // Suspended at the start, so that the scheduler knows the task before it runs; suspended at
    // the end, so that the result outlives the coroutine's body until someone takes it.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }

    void rethrow_error() const {
        if (error) std::rethrow_exception(error);
    }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;

    Task<T> get_return_object() noexcept;
    template <class U = T>
        requires std::convertible_to<U&&, T>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T take() {
        rethrow_error();
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take() const { rethrow_error(); }
};

// The awaiting coroutines that can be suspended: tasks, whatever their result.
template <class P>
concept TaskPromise = std::derived_from<P, PromiseBase>;

}  // namespace detail

// A task's coroutine as the scheduler runs it, whatever its result type.
struct TaskFrame {
    std::coroutine_handle<> handle;
    detail::PromiseBase* promise = nullptr;

    template <detail::TaskPromise P>
    static TaskFrame of(std::coroutine_handle<P> h) {
        return {h, &h.promise()};
    }
};

// Owns a task's coroutine until it is handed to the scheduler (a top-level task) or awaited
// (a nested task). Discarding one unstarted is a mistake: the task would never run.
template <class T>
class [[nodiscard]] Task {
    static_assert(!std::is_reference_v<T>, "a task's result is a value");

public:
    using promise_type = detail::Promise<T>;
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
    // once it has ended, with its result or its error.
    class Awaiter;
    Awaiter operator co_await() && { return Awaiter(std::move(*this)); }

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

    // Starts `task` for `owner`: runs it at once to its first suspension. A top-level task has
    // no result: whoever needs one awaits the task from another.
    virtual TaskId start(class Component& owner, Task<> task) = 0;
    // Live tasks, background work in flight and completions not yet delivered.
    virtual bool pending() const = 0;
    virtual bool alive(TaskId id) const = 0;

    // For awaitables. Runs `child` with the owner of `parent`; `parent` resumes once the child
    // has ended. The frame stays with the awaiter, which reads the child's result (or error)
    // and destroys it; when the owner goes, the parent's end destroys it with the awaiter.
    virtual void start_nested(TaskId parent, TaskFrame child) = 0;
    // Resumes the task at the next resumption point (main thread only). Unknown ids are ignored.
    virtual void resume_later(TaskId id) = 0;
    // Runs `fn` on the main thread at the start of a later frame. Safe from any thread.
    virtual void post(std::function<void()> fn) = 0;
    // Runs `work` on a worker thread; it counts as pending until it returns.
    virtual void run_in_background(std::function<void()> work) = 0;
    // The same for work that waits on the outside world for as long as that takes (a download
    // a student watches); `heartbeat`, called from any thread, tells how far it has come. A
    // headless frame waits for the work in flight, but not for this work once its heartbeat
    // has moved and then stood still for a while: a server that holds after its first bytes
    // does not hold the frames with it.
    virtual void run_watched_in_background(std::function<void()> work, std::function<std::uint64_t()> heartbeat) = 0;
};

// Holds the child for the whole of the co_await, so that its result (or error) is still there
// when the parent resumes.
template <class T>
class Task<T>::Awaiter {
public:
    explicit Awaiter(Task child) : child_(std::move(child)) {}

    // Awaiting an empty task does not suspend.
    bool await_ready() const noexcept { return !child_.h_; }
    template <detail::TaskPromise P>
    void await_suspend(std::coroutine_handle<P> parent) {
        parent.promise().tasks->start_nested(parent.promise().id, TaskFrame::of(child_.h_));
    }
    T await_resume() {
        if (!child_.h_) {
            if constexpr (std::is_void_v<T>) return;
            else throw std::logic_error("awaited an empty task");
        } else {
            return child_.h_.promise().take();
        }
    }

private:
    Task child_;
};

namespace detail {

template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}

inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

}  // namespace detail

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
    template <detail::TaskPromise P>
    void await_suspend(std::coroutine_handle<P> h) {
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
