/*
 * Runs coroutine tasks on the main thread and plain functions on worker threads. A task runs from
 * start to its first suspension; a background job can post a function, drain calls it on the main
 * thread, and an id passed to resume_later is picked up by resume_ready. Calling drain before
 * resume_ready lets a result resume its task in the same frame. tasks_ and ready_ are touched
 * without a lock, so they belong to one thread, while the queues, in_flight_ and watched_ are
 * shared under mutex_.
 */
#include "engine/Scheduler.h"

#include <chrono>
#include <exception>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"

namespace engine {

using platform::Task;
using platform::TaskFrame;
using platform::TaskId;

Scheduler::Scheduler(platform::Log& log, int workers) : log_(log) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { worker_loop(); });
}

// Workers leave only once work_ is empty, so the joins wait for queued jobs too; posted functions
// are not run.
Scheduler::~Scheduler() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_cv_.notify_all();
    for (auto& t : threads_) t.join();
    // Nested frames go with the top-level frames whose awaiters hold them.
    for (auto& [id, e] : tasks_)
        if (!e.parent) e.frame.handle.destroy();
}

TaskId Scheduler::add(TaskFrame frame, const platform::SceneObject* owner, TaskId parent) {
    TaskId id = next_id_++;
    frame.promise->tasks = this;
    frame.promise->id = id;
    tasks_.emplace(id, Entry{frame, owner, parent});
    return id;
}

TaskId Scheduler::start(platform::Component& owner, Task<> task) {
    // 0 means no task: ids count up from 1, and a parent of 0 marks a top-level task.
    if (!task) return 0;
    TaskId id = add(TaskFrame::of(task.release()), &owner.object(), 0);
    // Runs at once, so a task that never suspends is already gone when its id is returned.
    run(id);
    return id;
}

void Scheduler::start_nested(TaskId parent, TaskFrame child) {
    auto it = tasks_.find(parent);
    // The child takes its parent's owner, so end_tasks_of ends both together.
    const platform::SceneObject* owner = it == tasks_.end() ? nullptr : it->second.owner;
    TaskId id = add(child, owner, parent);
    run(id);
}

bool Scheduler::alive(TaskId id) const { return tasks_.count(id) != 0; }

bool Scheduler::pending() const {
    std::lock_guard lock(mutex_);
    return !tasks_.empty() || in_flight_ > 0 || !posted_.empty();
}

void Scheduler::resume_later(TaskId id) { ready_.push_back(id); }

void Scheduler::post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(fn));
}

void Scheduler::run_in_background(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        // Counted from queueing, not from the start of the job, so waiting work also keeps pending
        // true.
        ++in_flight_;
        work_.push_back(std::move(work));
    }
    work_cv_.notify_one();
}

void Scheduler::run_watched_in_background(std::function<void()> work, std::function<std::uint64_t()> heartbeat) {
    {
        std::lock_guard lock(mutex_);
        const std::uint64_t id = next_watched_++;
        watched_.emplace(id, Watched{std::move(heartbeat), 0, false, std::chrono::steady_clock::now()});
        ++in_flight_;
        work_.push_back([this, id, work = std::move(work)] {
            // Forgotten as soon as it returns, so nothing reads the heartbeat of finished work.
            struct Forget {
                Scheduler& s;
                std::uint64_t id;
                ~Forget() {
                    std::lock_guard lock(s.mutex_);
                    s.watched_.erase(id);
                }
            } forget{*this, id};
            work();
        });
    }
    work_cv_.notify_one();
}

bool Scheduler::only_still_work(std::chrono::steady_clock::time_point now) {
    // Unwatched work must be waited for: with 3 in flight and 2 watched, 3 > 2 gives false.
    if (watched_.empty() || static_cast<std::size_t>(in_flight_) > watched_.size()) return false;
    bool still = true;
    for (auto& [id, w] : watched_) {
        // Called with mutex_ held, so a heartbeat must not call post or anything else that takes
        // it. The loop has no early exit, which keeps every moved time current.
        const std::uint64_t beat = w.heartbeat();
        if (beat != w.last) {
            w.last = beat;
            w.beaten = true;
            w.moved = now;
        }
        if (!w.beaten || now - w.moved < kStillHeartbeat) still = false;
    }
    return still;
}

void Scheduler::worker_loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            work_cv_.wait(lock, [&] { return stopping_ || !work_.empty(); });
            if (stopping_ && work_.empty()) return;
            job = std::move(work_.front());
            work_.pop_front();
        }
        try {
            job();
        } catch (const std::exception& e) {
            log_.warning(std::string("Background work failed: ") + e.what());
        } catch (...) {
            log_.warning("Background work failed");
        }
        {
            // Lowered only after the job returns, so whatever it posted is in posted_ before drain
            // can see zero.
            std::lock_guard lock(mutex_);
            --in_flight_;
        }
        idle_cv_.notify_all();
    }
}

void Scheduler::drain(bool wait) {
    std::vector<std::function<void()>> batch;
    {
        std::unique_lock lock(mutex_);
        // A bound, so a stuck operation cannot freeze a headless run for ever. Watched work is
        // looked at every few milliseconds: its heartbeat moves without waking anyone.
        if (wait) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            for (;;) {
                const auto now = std::chrono::steady_clock::now();
                if (in_flight_ == 0 || only_still_work(now) || now >= deadline) break;
                if (watched_.empty()) idle_cv_.wait_until(lock, deadline);
                else idle_cv_.wait_for(lock, std::chrono::milliseconds(10));
            }
        }
        batch.swap(posted_);
    }
    // Run unlocked, so a function may call post; what it adds waits for the next drain.
    for (auto& fn : batch) fn();
}

void Scheduler::resume_ready() {
    std::vector<TaskId> batch;
    // Running a task can push to ready_, which would upset a loop over it.
    batch.swap(ready_);
    for (TaskId id : batch) run(id);
}

void Scheduler::run(TaskId id) {
    auto it = tasks_.find(id);
    // A queued id may outlive its task; ids are not reused, so a stale one is simply skipped.
    if (it == tasks_.end()) return;
    // Copied out because the resumed task may start others, and a rehash of tasks_ invalidates the
    // iterator.
    std::coroutine_handle<> h = it->second.frame.handle;
    if (h.done()) return;
    // An owner whose destruction is pending counts as gone: its tasks end with the frame.
    if (it->second.owner && it->second.owner->destroy_pending()) return;
    h.resume();
    if (h.done()) finish(id, true);
}

void Scheduler::finish(TaskId id, bool completed) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    Entry e = it->second;
    tasks_.erase(it);
    if (e.parent) {
        // The result or error stays in the frame for the parent's awaiter. A nested task ended
        // with its owner leaves the frame alone: the parent's end (same owner) may have
        // destroyed it already.
        resume_later(e.parent);
        return;
    }
    if (completed && e.frame.promise->error) {
        try {
            e.frame.promise->rethrow_error();
        } catch (const std::exception& ex) {
            log_.warning(std::string("Task failed: ") + ex.what());
        } catch (...) {
            log_.warning("Task failed");
        }
    }
    e.frame.handle.destroy();
}

void Scheduler::end_tasks_of(const platform::SceneObject& object) {
    // Ids are collected first because finish erases from tasks_. Parent and child may come in
    // either order; a parent queued by its child but already ended is ignored by run.
    std::vector<TaskId> doomed;
    for (const auto& [id, e] : tasks_)
        if (e.owner == &object) doomed.push_back(id);
    for (TaskId id : doomed) finish(id, false);
}

}  // namespace engine
