/*
 * Keeps a search index in step with the text of pack files and answers queries from it in the
 * background. update and find each queue a job, and a single drain runs the jobs in order, so a
 * find queued after an update searches the updated index. A job's result and log lines are posted
 * together to the main thread, where the Async completes. The index and the held log are touched
 * only by the running job and need no lock of the service's own. Background work shares ownership
 * of the Worker, so a running job can outlast the service.
 */
#include "engine/SearchService.h"

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

#include "engine/PageText.h"
#include "engine/ZipPack.h"

namespace engine {

namespace {

// The lines a job writes, held until its result reaches the main thread.
class HeldLog final : public platform::Log {
public:
    struct Line {
        platform::LogLevel level;
        std::string text;
    };
    void write(platform::LogLevel level, std::string_view text) override {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, std::string(text)});
    }
    std::vector<Line> take() {
        std::lock_guard lock(mutex_);
        // Leaves the list empty, so the next job starts without this one's lines.
        return std::exchange(lines_, {});
    }

private:
    std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace

// The mutex guards jobs, running and closed. `tasks` and `log` are references and must outlive the
// background work and the callbacks it posts, which may come after the service is gone.
struct SearchService::Worker {
    using Job = std::function<void(Worker&)>;

    Worker(std::filesystem::path f, platform::Tasks& t, platform::Log& l) : folder(std::move(f)), tasks(t), log(l) {}

    std::filesystem::path folder;
    platform::Tasks& tasks;
    platform::Log& log;

    std::mutex mutex;
    std::deque<Job> jobs;
    bool running = false;  // a background work is emptying `jobs`
    bool closed = false;

    // Touched only by the job that runs.
    HeldLog held;
    std::unique_ptr<SqliteSearch> index;

    SqliteSearch& open() {
        // Opened by the first job, so the caller's thread does not wait for it. If opening throws,
        // the pointer stays null and the next job tries again.
        if (!index) index = std::make_unique<SqliteSearch>(folder, held);
        return *index;
    }

    static void push(const std::shared_ptr<Worker>& self, Job job) {
        bool start = false;
        {
            std::lock_guard lock(self->mutex);
            if (self->closed) return;
            self->jobs.push_back(std::move(job));
            // Read and set under one lock, so two pushes cannot both start a drain.
            start = !self->running;
            self->running = true;
        }
        // One background work at a time: the jobs keep their order, and the other workers
        // stay free for the frames' own work.
        if (start) self->tasks.run_in_background([self] { self->drain(); });
    }

    void drain() {
        for (;;) {
            Job job;
            {
                std::lock_guard lock(mutex);
                // `running` is cleared under the same lock that finds the queue empty: a push
                // comes either before it, and its job is seen here, or after it, and starts a new
                // drain.
                if (jobs.empty() || closed) {
                    running = false;
                    return;
                }
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Run without the lock, so a push from the main thread does not wait for a long job.
            job(*this);
        }
    }

    // Runs `work` on the index as the next job, with the log of its lines; its result and those
    // lines reach the main thread together.
    template <class T, class F>
    static platform::Async<T> enqueue(const std::shared_ptr<Worker>& self, F work) {
        platform::Async<T> op;
        push(self, [state = op.state(), work = std::move(work)](Worker& w) mutable {
            // Starts as T's empty value, so a job that throws still completes, with 0 items or no
            // hits.
            auto result = std::make_shared<T>();
            try {
                *result = work(w.open(), w.held);
            } catch (const std::exception& e) {
                w.held.warning(std::string("Search index: ") + e.what());
            }
            // The posted callback takes the log's address rather than `w`, since nothing in it
            // keeps the Worker alive.
            platform::Log* log = &w.log;
            // take() runs here on the background thread, before the next job can add lines. The
            // callback then writes them ahead of complete(), so they are in the log when the
            // result arrives.
            w.tasks.post([state, result, log, lines = w.held.take()]() mutable {
                for (const auto& line : lines) log->write(line.level, line.text);
                state->complete(std::move(*result));
            });
        });
        return op;
    }
};

SearchService::SearchService(std::filesystem::path folder, platform::Tasks& tasks, platform::Log& log)
    : worker_(std::make_shared<Worker>(std::move(folder), tasks, log)) {}

// Does not wait for a running job: that one finishes and its result is still posted. Jobs not yet
// begun are dropped, and their results are never completed.
SearchService::~SearchService() {
    std::lock_guard lock(worker_->mutex);
    worker_->closed = true;
    worker_->jobs.clear();
}

// Size and modification time stand for the content, which is not read: 1200 bytes changed at 5 s
// and 7 ns give "1200:5000000007". Empty means there is no regular file at the path.
std::string SearchService::identity_of(const std::string& path) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    const long long mtime_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return std::to_string(static_cast<long long>(st.st_size)) + ":" + std::to_string(mtime_ns);
}

// False means the pack or its page text could not be read, with the reason in `error`. True may
// come with no pages, and `note` is filled when records were left out.
bool SearchService::read_pages(const std::string& path, const std::string& kind, const std::string& subject,
                               std::vector<SearchPage>& pages, std::string& error, std::string& note) {
    pages.clear();
    note.clear();
    // The loader's own reading of the pack: the same images, in the same order, by the same names.
    ZipPack::Opened opened = ZipPack::open(path);
    if (!opened.pack) {
        error = opened.missing ? "the pack file is gone" : opened.error;
        return false;
    }
    const ZipPack& pack = *opened.pack;
    std::string fault;
    std::optional<std::string> text = pack.text(page_text_entry, fault);
    if (!text) {
        // An empty fault tells a missing entry from one that could not be read.
        if (fault.empty()) return true;  // a pack built without page text
        error = std::string(page_text_entry) + ": " + fault;
        return false;
    }
    std::vector<PageTextPage> records;
    if (!parse_page_text(*text, records, error)) {
        error = std::string(page_text_entry) + ": " + error;
        return false;
    }
    // A page names its image as the archive stores it.
    std::unordered_map<std::string, std::size_t> image_of;
    // emplace keeps the first image when two entries share a name.
    for (const ZipPack::Entry& e : pack.entries())
        if (e.image) image_of.emplace(e.entry_name, e.image_index);
    std::vector<bool> taken(pack.images().size(), false);
    std::size_t stray = 0;
    for (const PageTextPage& record : records) {
        auto it = image_of.find(record.entry);
        // Each image takes at most one record; a second one naming it counts as stray, like a
        // record for an unknown image.
        if (it == image_of.end() || taken[it->second]) {
            ++stray;
            continue;
        }
        taken[it->second] = true;
        // The page is placed by its image's index in the pack, not by its record's position in the
        // text, hence the sort below.
        pages.push_back(SqliteSearch::page_of(record, kind, subject, static_cast<std::int32_t>(it->second),
                                              pack.images()[it->second].name()));
    }
    std::sort(pages.begin(), pages.end(), [](const SearchPage& a, const SearchPage& b) { return a.page < b.page; });
    if (stray)
        note = std::to_string(stray) + " of the " + std::to_string(records.size()) + " pages of " + page_text_entry +
               " name no image of the pack, or one named before; left out";
    return true;
}

namespace {

std::size_t update_index(SqliteSearch& index, const std::vector<platform::SearchSource>& sources, platform::Log& log) {
    std::set<std::string> kept;
    std::size_t indexed = 0;
    for (const platform::SearchSource& source : sources) {
        if (source.item.empty()) continue;
        // Taken before the pack is read: if the file changes meanwhile, the older identity is
        // stored and the next update reads it again.
        const std::string identity = SearchService::identity_of(source.pack_file);
        if (identity.empty()) continue;                   // no file: the item leaves the index below
        // Comes after the file test, so an item whose first source has no file can still use a
        // later one. It comes before the digest test, so an unchanged item is kept from the
        // removal below.
        if (!kept.insert(source.item).second) continue;   // the first source of an item counts
        if (index.indexed_digest(source.item) == identity) continue;
        std::vector<SearchPage> pages;
        std::string error, note;
        // A pack that cannot be read is remembered without pages, so that it is not read again
        // until its file changes.
        if (!SearchService::read_pages(source.pack_file, source.kind, source.subject, pages, error, note))
            log.warning("Search index: cannot read the page text of " + source.item + " (" + source.pack_file +
                        "): " + error + "; indexed without pages");
        else if (!note.empty())
            log.warning("Search index: " + source.item + " (" + source.pack_file + "): " + note);
        if (index.index_item(source.item, identity, pages)) ++indexed;
    }
    // Whatever no source vouched for leaves the index; an empty list of sources therefore clears
    // it.
    for (const std::string& item : index.indexed_items())
        if (!kept.count(item)) index.remove_item(item);
    return indexed;
}

}  // namespace

platform::Async<std::size_t> SearchService::update(std::vector<platform::SearchSource> sources) {
    return Worker::enqueue<std::size_t>(worker_, [sources = std::move(sources)](SqliteSearch& index, platform::Log& log) {
        return update_index(index, sources, log);
    });
}

platform::Async<std::vector<platform::SearchHit>> SearchService::find(std::string query, platform::SearchFilter filter,
                                                                      std::size_t limit) {
    // The log argument goes unused: the index was opened with the same held log, so lines it
    // writes there still travel with the result.
    return Worker::enqueue<std::vector<platform::SearchHit>>(
        worker_, [query = std::move(query), filter = std::move(filter), limit](SqliteSearch& index, platform::Log&) {
            return index.search(query, filter, limit);
        });
}

}  // namespace engine
