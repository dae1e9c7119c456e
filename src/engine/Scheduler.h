#pragma once
// The scheduler of resumable tasks, its worker threads and the completion queue that carries
// results from the workers to the main thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/Task.h"

namespace platform {
class Log;
class SceneObject;
}  // namespace platform

namespace engine {

class Scheduler final : public platform::Tasks {
public:
    explicit Scheduler(platform::Log& log, int workers = 4);
    ~Scheduler() override;

    platform::TaskId start(platform::Component& owner, platform::Task<> task) override;
    bool pending() const override;
    bool alive(platform::TaskId id) const override;
    void start_nested(platform::TaskId parent, platform::TaskFrame child) override;
    void resume_later(platform::TaskId id) override;
    void post(std::function<void()> fn) override;
    void run_in_background(std::function<void()> work) override;
    void run_watched_in_background(std::function<void()> work, std::function<std::uint64_t()> heartbeat) override;

    // How long a watched work's heartbeat stands still before a headless frame goes on without it.
    static constexpr std::chrono::milliseconds kStillHeartbeat{500};

    // Frame loop, main thread. Delivers posted completions; with `wait`, first waits for the
    // background work in flight (headless runs, so that they repeat exactly).
    void drain(bool wait);
    // Resumes the tasks that became ready before this call.
    void resume_ready();
    // Ends the tasks owned by components of this object.
    void end_tasks_of(const platform::SceneObject& object);
    std::size_t live_tasks() const { return tasks_.size(); }

private:
    struct Entry {
        platform::TaskFrame frame;
        const platform::SceneObject* owner = nullptr;
        // The task awaiting this one; 0 for a top-level task. A nested task's frame belongs to
        // its parent's awaiter, a top-level task's to the scheduler.
        platform::TaskId parent = 0;
    };
    platform::TaskId add(platform::TaskFrame frame, const platform::SceneObject* owner, platform::TaskId parent);
    void run(platform::TaskId id);
    void finish(platform::TaskId id, bool completed);
    void worker_loop();
    // Under the lock: every work in flight is watched, and each heartbeat has moved and then
    // stood still for kStillHeartbeat (work that has shown no sign yet is waited for).
    bool only_still_work(std::chrono::steady_clock::time_point now);

    platform::Log& log_;
    std::unordered_map<platform::TaskId, Entry> tasks_;
    std::vector<platform::TaskId> ready_;
    platform::TaskId next_id_ = 1;

    mutable std::mutex mutex_;
    std::condition_variable work_cv_;
    std::condition_variable idle_cv_;
    std::deque<std::function<void()>> work_;
    std::vector<std::function<void()>> posted_;
    int in_flight_ = 0;
    struct Watched {
        std::function<std::uint64_t()> heartbeat;
        std::uint64_t last = 0;
        bool beaten = false;
        std::chrono::steady_clock::time_point moved;
    };
    std::unordered_map<std::uint64_t, Watched> watched_;
    std::uint64_t next_watched_ = 1;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
