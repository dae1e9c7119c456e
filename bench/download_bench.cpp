// Downloading a pack from a loopback server into its partial file and renaming it into place,
// against the floor of writing the same bytes to a new file, flushing its data and renaming it;
// and the memory a download takes, measured in a child process so the server's copy of the pack
// is not counted.
//
// Then, in interleaved runs whose medians are compared: a download whose progress the main
// thread reads on every pass of its loop, as a frame would, against the same download unwatched;
// and a download that goes on from a part holding half the bytes against a whole one.
//
// Goals: download and save at most 2x the plain write; peak memory growth at most 0.1x the pack;
// watched at most 1.05x unwatched; going on from half at most 0.55x the whole.
// The program exits with status 1 when a goal is missed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/LogHub.h"
#include "engine/Scheduler.h"
#include "engine/WebClient.h"
#include "support/LoopbackServer.h"

namespace fs = std::filesystem;
using testing_support::LoopbackServer;

namespace {

constexpr std::size_t kPackBytes = std::size_t{32} << 20;
constexpr double kTimeGoal = 2.0;
constexpr double kMemoryGoal = 0.1;
constexpr double kWatchGoal = 1.05;
constexpr double kResumeGoal = 0.55;
constexpr int kInterleavedRuns = 40;

struct Fixture {
    fs::path folder;
    std::string pack;  // incompressible bytes, like the JPEG pages of a real pack
    std::shared_ptr<const std::string> shared;
    std::atomic<bool> cut_next{false};
    LoopbackServer server;

    Fixture() {
        folder = fs::temp_directory_path() / ("provim-download-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        std::mt19937_64 rng(42);
        pack.resize(kPackBytes);
        for (std::size_t i = 0; i + 8 <= pack.size(); i += 8) {
            std::uint64_t v = rng();
            std::memcpy(&pack[i], &v, 8);
        }
        server.route("/Mat/ushtrime1", LoopbackServer::Reply::ok(pack));
        // The same body without Content-Length: the client cannot size its buffer up front.
        server.route("/Mat/ushtrime1-unsized",
                     LoopbackServer::Reply::raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + pack));
        server.route("/warm-up", LoopbackServer::Reply::ok("x"));
        // The same pack as a static server serves it; cut at half while `cut_next` is set.
        shared = std::make_shared<const std::string>(pack);
        server.route("/Mat/ushtrime2", [this](const LoopbackServer::Request& q) {
            LoopbackServer::Resource r{shared, "\"p2\"", "", "", LoopbackServer::Resource::Ranges::honoured,
                                       cut_next.load() ? kPackBytes / 2 : 0};
            return r.answer(q);
        });
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Fixture* fixture = nullptr;

// The platform path the app takes: an asynchronous download into the partial file beside the
// target, renamed into place, completed through the scheduler's queue.
bool download_and_save(engine::Scheduler& scheduler, engine::WebClient& web, const std::string& url,
                       const std::string& target, std::string& error) {
    auto download = web.download(url, platform::DownloadTarget::beside(target));
    while (!download.done()) scheduler.drain(true);
    const platform::DownloadResult& d = download.value();
    if (d.response.network_error || d.response.error_status) {
        error = d.response.error;
        return false;
    }
    if (!d.saved) error = d.save_error;
    return d.saved;
}

// The floor: a new file, written, its data flushed, closed and renamed into place.
bool write_flush_rename(const std::string& target, const std::string& bytes) {
    std::string temp = target + ".new";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    bool ok = ::fdatasync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(temp.c_str(), target.c_str()) == 0;
}

void BM_WriteFlushRename(benchmark::State& state) {
    const std::string target = (fixture->folder / "plain.vexa3d").string();
    for (auto _ : state) {
        if (!write_flush_rename(target, fixture->pack)) state.SkipWithError("write failed");
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackBytes));
}

void BM_DownloadAndSave(benchmark::State& state) {
    engine::LogHub log;
    engine::Scheduler scheduler(log, 2);
    engine::WebClient web(engine::WebOptions{}, scheduler, log);
    fs::create_directories(fixture->folder / "data");
    const std::string target = (fixture->folder / "data" / "ushtrime1.vexa3d").string();
    const std::string url = fixture->server.url("/Mat/ushtrime1");
    for (auto _ : state) {
        std::string error;
        if (!download_and_save(scheduler, web, url, target, error)) state.SkipWithError(error.c_str());
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackBytes));
}

// The GET into memory alone, to show how the total divides between network and disk.
void BM_DownloadOnly(benchmark::State& state) {
    engine::LogHub log;
    engine::Scheduler scheduler(log, 2);
    engine::WebClient web(engine::WebOptions{}, scheduler, log);
    const std::string url = fixture->server.url("/Mat/ushtrime1");
    for (auto _ : state) {
        auto get = web.get(url);
        while (!get.done()) scheduler.drain(true);
        if (get.value().bytes.size() != kPackBytes) state.SkipWithError(get.value().error.c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackBytes));
}

// The transfer with its body kept nowhere: the network's share of a download.
void BM_DownloadNowhere(benchmark::State& state) {
    const std::atomic<bool> stop{false};
    const std::string url = fixture->server.url("/Mat/ushtrime1");
    for (auto _ : state) {
        platform::DownloadResult d = engine::WebClient::perform_download(engine::WebOptions{}, stop, url, {});
        if (d.size != kPackBytes) state.SkipWithError(d.response.error.c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackBytes));
}

// One download through the scheduler with the main thread looping meanwhile; with a progress
// to watch, each pass reads it as a frame would. Seconds, or -1 when it failed.
double timed_download(engine::Scheduler& scheduler, engine::WebClient& web, const std::string& url,
                      const platform::DownloadTarget& target) {
    auto start = std::chrono::steady_clock::now();
    auto op = web.download(url, target);
    std::uint64_t shown = 0;
    while (!op.done()) {
        if (target.progress) shown += target.progress->received.load() * 100 / std::max<std::uint64_t>(target.progress->total.load(), 1);
        scheduler.drain(false);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    benchmark::DoNotOptimize(shown);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return op.value().saved ? took.count() : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Interleaved {
    double watched = 0, unwatched = 0, resumed = 0, whole = 0;  // medians, seconds
    double watch_ratio = 0, resume_ratio = 0;                    // medians of each round's ratio
    bool failed = false;
};

// Each round runs the four downloads one after another, so the machine's drifts reach them alike.
Interleaved run_interleaved() {
    engine::LogHub log;
    engine::Scheduler scheduler(log, 2);
    engine::WebOptions options;
    options.max_retries = 0;  // the cut that makes the half part ends its download
    engine::WebClient web(options, scheduler, log);
    const fs::path folder = fixture->folder / "interleaved";
    fs::create_directories(folder);
    const std::string target = (folder / "ushtrime2.vexa3d").string();
    const std::string url = fixture->server.url("/Mat/ushtrime2");
    std::vector<double> watched, unwatched, resumed, whole;
    Interleaved out;
    auto note = [&](std::vector<double>& into, double seconds) {
        if (seconds < 0) out.failed = true;
        into.push_back(seconds);
        fs::remove(target);
    };
    const auto plain = platform::DownloadTarget::beside(target);
    auto seen = plain;
    seen.progress = std::make_shared<platform::DownloadProgress>();
    auto go_on_from_half = [&] {
        // Not timed: a download cut at half leaves its part and note.
        fixture->cut_next = true;
        timed_download(scheduler, web, url, plain);
        fixture->cut_next = false;
        if (fs::file_size(plain.partial_path) != kPackBytes / 2) out.failed = true;
        note(resumed, timed_download(scheduler, web, url, plain));
    };
    // Each pair in turn first and second: the one after a download meets the disk still busy.
    for (int i = 0; i < kInterleavedRuns; ++i) {
        if (i % 2 == 0) {
            note(watched, timed_download(scheduler, web, url, seen));
            note(unwatched, timed_download(scheduler, web, url, plain));
            note(whole, timed_download(scheduler, web, url, plain));
            go_on_from_half();
        } else {
            note(unwatched, timed_download(scheduler, web, url, plain));
            note(watched, timed_download(scheduler, web, url, seen));
            go_on_from_half();
            note(whole, timed_download(scheduler, web, url, plain));
        }
    }
    out.watched = median(watched);
    out.unwatched = median(unwatched);
    out.resumed = median(resumed);
    out.whole = median(whole);
    // The verdicts compare within each round, where the two runs met the same machine.
    std::vector<double> watch_ratios, resume_ratios;
    for (int i = 0; i < kInterleavedRuns; ++i) {
        watch_ratios.push_back(watched[i] / unwatched[i]);
        resume_ratios.push_back(resumed[i] / whole[i]);
    }
    out.watch_ratio = median(watch_ratios);
    out.resume_ratio = median(resume_ratios);
    return out;
}

const char* verdict(bool met) { return met ? "PASS" : "MISS"; }

// "VmHWM:   123456 kB" -> bytes.
long long status_field(const char* name) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name, 0) == 0) return std::stoll(line.substr(std::strlen(name))) * 1024;
    }
    return -1;
}

// Child mode: one download and save, then the growth of the resident high-water mark over the
// resident size before it, written to standard output.
int download_child(const std::string& url, const std::string& warm_up, const std::string& target) {
    engine::LogHub log;
    engine::Scheduler scheduler(log, 2);
    engine::WebClient web(engine::WebOptions{}, scheduler, log);
    std::string error;
    // Library start-up (TLS, resolver, threads) is not the download's cost.
    download_and_save(scheduler, web, warm_up, target + ".warm", error);

    long long before = status_field("VmRSS:");
    // Resets the high-water mark to the present size, where the kernel allows it; otherwise the
    // growth is counted from the mark as it stands, which can only hide some of it.
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    long long baseline = std::max(before, status_field("VmHWM:"));
    if (!download_and_save(scheduler, web, url, target, error)) {
        std::cerr << "download failed: " << error << "\n";
        return 2;
    }
    std::cout << status_field("VmHWM:") - baseline << "\n";
    return 0;
}

long long peak_growth_in_child(const char* self, const std::string& path, const std::string& name) {
    // Everything the child needs is made before the fork: the server's threads may hold the
    // allocator's lock at that moment.
    std::string url = fixture->server.url(path), warm = fixture->server.url("/warm-up");
    std::string target = (fixture->folder / ("child-" + name) / "pack.vexa3d").string();
    fs::create_directories(fs::path(target).parent_path());
    int out[2];
    if (::pipe(out) != 0) return -1;
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(self, self, "--download-child", url.c_str(), warm.c_str(), target.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buf[64];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return -1;
    return std::stoll(text);
}

const char* self_path = nullptr;

void BM_DownloadPeakMemory(benchmark::State& state, const char* path) {
    long long growth = 0;
    for (auto _ : state) {
        growth = peak_growth_in_child(self_path, path, std::to_string(state.range(0)));
        if (growth < 0) state.SkipWithError("the download child failed");
    }
    state.counters["peak_growth_MB"] = static_cast<double>(growth) / (1 << 20);
    state.counters["x_pack"] = static_cast<double>(growth) / static_cast<double>(kPackBytes);
}

// Keeps each benchmark's mean real time and counters for the verdict.
class Recorder : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    std::map<std::string, double> x_pack;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            std::string name = r.run_name.function_name;
            seconds[name] = r.real_accumulated_time / static_cast<double>(r.iterations);
            if (auto it = r.counters.find("x_pack"); it != r.counters.end()) x_pack[r.benchmark_name()] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_WriteFlushRename)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_DownloadAndSave)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_DownloadOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_DownloadNowhere)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_DownloadPeakMemory, sized, "/Mat/ushtrime1")->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DownloadPeakMemory, unsized, "/Mat/ushtrime1-unsized")
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--download-child") return download_child(argv[2], argv[3], argv[4]);
    self_path = "/proc/self/exe";
    std::string exe = fs::read_symlink(self_path).string();
    self_path = exe.c_str();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Fixture f;
    fixture = &f;
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    Interleaved runs = run_interleaved();
    fixture = nullptr;

    bool missed = false;
    auto plain = recorder.seconds.find("BM_WriteFlushRename");
    auto download = recorder.seconds.find("BM_DownloadAndSave");
    if (plain != recorder.seconds.end() && download != recorder.seconds.end()) {
        double ratio = download->second / plain->second;
        std::printf("download and save / write, flush, rename: %.2fx (goal at most %.1fx) %s\n", ratio, kTimeGoal,
                    verdict(ratio <= kTimeGoal));
        missed |= ratio > kTimeGoal;
    }
    for (const auto& [name, x] : recorder.x_pack) {
        std::printf("%s: peak memory growth %.3fx the pack (goal at most %.1fx) %s\n", name.c_str(), x, kMemoryGoal,
                    verdict(x <= kMemoryGoal));
        missed |= x > kMemoryGoal;
    }
    if (runs.failed) {
        std::printf("interleaved downloads: one failed\n");
        return 1;
    }
    double watch = runs.watch_ratio, resume = runs.resume_ratio;
    std::printf("32 MB download, progress read every pass / unwatched (medians %.1f / %.1f ms): %.3fx (goal at most "
                "%.2fx) %s\n",
                runs.watched * 1e3, runs.unwatched * 1e3, watch, kWatchGoal, verdict(watch <= kWatchGoal));
    std::printf("going on from half the bytes / the whole download (medians %.1f / %.1f ms): %.3fx (goal at most "
                "%.2fx) %s\n",
                runs.resumed * 1e3, runs.whole * 1e3, resume, kResumeGoal, verdict(resume <= kResumeGoal));
    missed |= watch > kWatchGoal || resume > kResumeGoal;
    return missed ? 1 : 0;
}
