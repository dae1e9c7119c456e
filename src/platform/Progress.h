#pragma once
// What a student has done with each item of study (a lesson, a quiz, a practice test, an exam
// paper), kept across runs: the last page read, the best and the last score with their
// dates, and the deadline of a timed run under way. Items are named by their list rows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct Score {
    std::int32_t right = 0, total = 0;
    std::int64_t at = 0;  // seconds since 1970, UTC
};

struct Progress {
    std::string item;
    std::int32_t page = 0;   // the last page read, from 1; 0 before any
    std::int32_t pages = 0;  // the item's pages when it was read
    std::optional<Score> best, last;
    // When a timed run of the item ends (seconds since 1970, UTC); 0 while none runs.
    std::int64_t deadline = 0;
    // Read to its last page at least once.
    bool read() const { return pages > 0 && page >= pages; }
};

class ProgressStore {
public:
    virtual ~ProgressStore() = default;
    virtual std::optional<Progress> find(const std::string& item) const = 0;
    // Every item's progress, in the byte order of the items' names: read from the store once,
    // kept up to date by every record, so a list reads none of it row by row.
    virtual const std::vector<Progress>& all() const = 0;
    virtual void record_page(const std::string& item, std::int32_t page, std::int32_t pages) = 0;
    // A finished run: the last score, and the best one when it is better than the best so far
    // (a larger share of right answers; the earlier one is kept on a tie).
    virtual void record_score(const std::string& item, std::int32_t right, std::int32_t total) = 0;
    // Starts a timed run's clock (the wall time it ends at), or with 0 ends it.
    virtual void set_deadline(const std::string& item, std::int64_t deadline) = 0;
    // Grows with every change: a reader that saw this number has seen everything.
    virtual std::uint64_t revision() const = 0;
};

}  // namespace platform
