// Resumable tasks: suspension on background work, resumption on the main thread between
// frames, nested tasks with their results and errors, and the end of tasks with their owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Scene.h"
#include "platform/Task.h"
#include "support/TestComponents.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using platform::Task;
using platform::Tasks;

namespace {

const char* kScene = R"({"objects": [
  {"name": "Owner", "components": [{"type": "Counter"}]},
  {"name": "Other", "components": [{"type": "Counter"}]}
]})";

// Sets a flag when the coroutine frame holding it is destroyed.
struct Guard {
    bool* gone;
    ~Guard() { *gone = true; }
};

Task<> wait_for_worker(Tasks& tasks, std::thread::id* worker, std::thread::id* resumed, int* steps, Counter* other) {
    ++*steps;
    int v = co_await platform::in_background<int>(tasks, [worker] {
        *worker = std::this_thread::get_id();
        return 42;
    });
    *resumed = std::this_thread::get_id();
    // Resumption never lands inside another operation: the other component is idle now.
    EXPECT_EQ(other->count, 0);
    *steps += v;
}

Task<> child(Tasks& tasks, std::vector<std::string>* log) {
    log->push_back("child begins");
    co_await platform::in_background<int>(tasks, [] { return 1; });
    log->push_back("child ends");
}

Task<> parent(Tasks& tasks, std::vector<std::string>* log) {
    log->push_back("parent begins");
    co_await child(tasks, log);
    log->push_back("parent resumes");
}

Task<> quick_child(std::vector<std::string>* log) {
    log->push_back("quick child");
    co_return;
}

Task<> parent_of_quick(std::vector<std::string>* log) {
    co_await quick_child(log);
    log->push_back("parent resumes");
}

Task<> never_ends(Tasks& tasks, bool* gone, bool* finished) {
    Guard g{gone};
    co_await platform::in_background<int>(tasks, [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return 0;
    });
    *finished = true;
}

Task<> throws_after_wait(Tasks& tasks) {
    co_await platform::in_background<int>(tasks, [] { return 0; });
    throw std::runtime_error("bad page");
}

// Results: one after background work (move-only, so it is moved out, never copied) and one
// without any suspension.
Task<std::unique_ptr<std::string>> page_title(Tasks& tasks) {
    int n = co_await platform::in_background<int>(tasks, [] { return 7; });
    co_return std::make_unique<std::string>("Faqja " + std::to_string(n));
}

Task<int> quick_number() { co_return 42; }

Task<> collect_results(Tasks& tasks, std::vector<std::string>* log) {
    std::unique_ptr<std::string> title = co_await page_title(tasks);
    log->push_back(title ? *title : "no title");
    int n = co_await quick_number();
    log->push_back(std::to_string(n));
}

Task<int> fails_at_once() {
    throw std::runtime_error("no folder");
    co_return 0;
}

Task<int> fails_after_wait(Tasks& tasks) {
    co_await platform::in_background<int>(tasks, [] { return 0; });
    throw std::runtime_error("bad page");
    co_return 0;
}

// Catches what its children throw and goes on with its own work.
Task<> recovers(Tasks& tasks, std::vector<std::string>* log) {
    for (int round = 0; round < 2; ++round) {
        try {
            int v = round == 0 ? co_await fails_after_wait(tasks) : co_await fails_at_once();
            log->push_back("value " + std::to_string(v));
        } catch (const std::runtime_error& e) {
            log->push_back(std::string("caught ") + e.what());
        }
    }
    int after = co_await platform::in_background<int>(tasks, [] { return 3; });
    log->push_back("goes on " + std::to_string(after));
}

// Three levels, none catching: the error ends each in turn.
Task<int> middle(Tasks& tasks, std::vector<std::string>* log) {
    int v = co_await fails_after_wait(tasks);
    log->push_back("middle resumed");
    co_return v;
}

Task<> top(Tasks& tasks, std::vector<std::string>* log) {
    int v = co_await middle(tasks, log);
    log->push_back("top resumed " + std::to_string(v));
}

Task<int> waits_long(Tasks& tasks, bool* gone, bool* finished) {
    Guard g{gone};
    int v = co_await platform::in_background<int>(tasks, [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return 5;
    });
    *finished = true;
    co_return v;
}

Task<> waits_on_child(Tasks& tasks, bool* gone, bool* child_gone, bool* finished, bool* child_finished) {
    Guard g{gone};
    co_await waits_long(tasks, child_gone, child_finished);
    *finished = true;
}

std::size_t count_of(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace

TEST(Scheduler, ResumesOnTheMainThreadOnALaterFrame) {
    TestRuntime t;
    t.load(kScene);
    auto* owner = t.at("/Owner").get<Counter>();
    auto* other = t.at("/Other").get<Counter>();
    std::thread::id worker, resumed;
    int steps = 0;
    Tasks& tasks = *t.runtime.services().tasks;
    tasks.start(*owner, wait_for_worker(tasks, &worker, &resumed, &steps, other));
    // Ran at once up to its first suspension.
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(tasks.pending());
    // Completed work waits in the queue: an operation running now is never interrupted.
    other->count = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(steps, 1);
    other->count = 0;

    EXPECT_GE(t.runtime.idle(10), 1);
    EXPECT_EQ(steps, 43);
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(resumed, std::this_thread::get_id());
    EXPECT_FALSE(tasks.pending());
}

TEST(Scheduler, NestedTaskRunsAtOnceAndItsParentResumesAfterItEnds) {
    TestRuntime t;
    t.load(kScene);
    Tasks& tasks = *t.runtime.services().tasks;
    std::vector<std::string> log;
    tasks.start(*t.at("/Owner").get<Counter>(), parent(tasks, &log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins"}));
    t.runtime.idle(10);
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins", "child ends", "parent resumes"}));

    // A child that ends without suspending still resumes its parent between frames.
    log.clear();
    tasks.start(*t.at("/Owner").get<Counter>(), parent_of_quick(&log));
    EXPECT_EQ(log, std::vector<std::string>{"quick child"});
    t.runtime.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"quick child", "parent resumes"}));
    EXPECT_FALSE(tasks.pending());
}

TEST(Scheduler, DestroyingTheOwnerEndsItsTasks) {
    TestRuntime t;
    t.load(kScene);
    Tasks& tasks = *t.runtime.services().tasks;
    bool gone = false, finished = false, other_gone = false, other_finished = false;
    tasks.start(*t.at("/Owner").get<Counter>(), never_ends(tasks, &gone, &finished));
    tasks.start(*t.at("/Other").get<Counter>(), never_ends(tasks, &other_gone, &other_finished));
    t.at("/Owner").destroy();
    EXPECT_FALSE(gone);  // destruction waits for the end of the frame
    t.runtime.frame();
    EXPECT_TRUE(gone);
    t.runtime.idle(10);
    EXPECT_FALSE(finished);  // the late completion found no task to resume
    EXPECT_TRUE(other_finished);
    EXPECT_FALSE(tasks.pending());
}

TEST(Scheduler, ATaskThatThrowsIsLoggedAndEnds) {
    TestRuntime t;
    t.load(kScene);
    Tasks& tasks = *t.runtime.services().tasks;
    tasks.start(*t.at("/Owner").get<Counter>(), throws_after_wait(tasks));
    t.runtime.idle(10);
    EXPECT_FALSE(tasks.pending());
    auto lines = t.log_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "W: Task failed: bad page");
}

TEST(Scheduler, AChildsResultReachesItsParentAtTheFrameBoundary) {
    TestRuntime t;
    t.load(kScene);
    Tasks& tasks = *t.runtime.services().tasks;
    std::vector<std::string> log;
    tasks.start(*t.at("/Owner").get<Counter>(), collect_results(tasks, &log));
    EXPECT_TRUE(log.empty());
    // Headless frames wait for the background work, so each step lands on a known frame: the
    // child resumes with the work's result, and its parent only on the frame after it ended.
    t.runtime.frame();
    EXPECT_TRUE(log.empty());
    t.runtime.frame();
    EXPECT_EQ(log, std::vector<std::string>{"Faqja 7"});
    // A child that returns at once still hands its value over between frames.
    t.runtime.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Faqja 7", "42"}));
    EXPECT_FALSE(tasks.pending());
}

TEST(Scheduler, AParentCatchesItsChildsErrorAndGoesOn) {
    TestRuntime t;
    t.load(kScene);
    Tasks& tasks = *t.runtime.services().tasks;
    std::vector<std::string> log;
    tasks.start(*t.at("/Owner").get<Counter>(), recovers(tasks, &log));
    t.runtime.idle(10);
    EXPECT_EQ(log, (std::vector<std::string>{"caught bad page", "caught no folder", "goes on 3"}));
    // A caught error is the parent's business: nothing reaches the log.
    for (const std::string& line : t.log_lines()) EXPECT_EQ(line.find("Task failed"), std::string::npos) << line;
    EXPECT_FALSE(tasks.pending());
}

TEST(Scheduler, AnUncaughtErrorEndsEveryLevelAndIsLoggedOnceAtTheTop) {
    TestRuntime t;
    t.load(kScene);
    Tasks& tasks = *t.runtime.services().tasks;
    std::vector<std::string> log;
    tasks.start(*t.at("/Owner").get<Counter>(), top(tasks, &log));
    t.runtime.idle(10);
    EXPECT_TRUE(log.empty());  // neither level went on past the failed await
    auto lines = t.log_lines();
    EXPECT_EQ(count_of(lines, "W: Task failed: bad page"), 1u);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "W: Task failed: bad page");
    EXPECT_FALSE(tasks.pending());
}

TEST(Scheduler, DestroyingTheOwnerEndsAParentWaitingOnAChild) {
    TestRuntime t;
    t.load(kScene);
    Tasks& tasks = *t.runtime.services().tasks;
    bool gone = false, child_gone = false, finished = false, child_finished = false;
    tasks.start(*t.at("/Owner").get<Counter>(),
                waits_on_child(tasks, &gone, &child_gone, &finished, &child_finished));
    t.at("/Owner").destroy();
    EXPECT_FALSE(gone);
    EXPECT_FALSE(child_gone);
    t.runtime.frame();
    EXPECT_TRUE(gone);
    EXPECT_TRUE(child_gone);
    t.runtime.idle(10);
    EXPECT_FALSE(child_finished);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(tasks.pending());
}

// A headless frame waits for watched work while its heartbeat moves and goes on once it has
// stood still (a server that holds); the work still counts as pending, and once its heartbeat
// moves again a frame waits for it again.
TEST(Scheduler, AHeadlessFrameWaitsForWatchedWorkOnlyWhileItsHeartbeatMoves) {
    TestRuntime t;
    engine::Scheduler& tasks = t.runtime.scheduler();
    std::atomic<std::uint64_t> beat{0};
    std::atomic<bool> release{false};
    tasks.run_watched_in_background(
        [&] {
            for (int k = 0; k < 4; ++k) {
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
                ++beat;
            }
            while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++beat;
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        },
        [&] { return beat.load(); });
    tasks.drain(true);
    EXPECT_EQ(beat.load(), 4u) << "the frame waited while the heartbeat moved";
    EXPECT_TRUE(tasks.pending());
    tasks.drain(true);  // stood still: no wait
    EXPECT_TRUE(tasks.pending());
    release = true;
    while (beat.load() < 5) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    tasks.drain(true);
    EXPECT_FALSE(tasks.pending()) << "moving again, it is waited for to its end";
}
