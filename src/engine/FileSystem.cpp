/*
 * Replaces, reads and lists files with POSIX calls, and has two ways of writing. Contents that are
 * complete go through write_atomically, which fills a hidden temporary file and renames it over
 * the target; is_leftover_name recognises that file's name when the constructor sweeps the data
 * folder. Contents that arrive in pieces go through PartialFile: open takes a lock, write gathers
 * bytes in buffer_, and commit, keep or discard ends the session. Its size_ counts buffered bytes
 * too, so what has reached the file is size_ less the buffer.
 */
#include "engine/FileSystem.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Twelve bytes long, a length that kMaxBaseInTempName repeats as a plain number: a change here has
// to be made there too.
constexpr const char* kTempMarker = ".provim-tmp-";
constexpr std::size_t kTempRandom = 6;  // mkstemp's XXXXXX
// Room for the dot, the marker and the random part within a 255-byte file name.
constexpr std::size_t kMaxBaseInTempName = 255 - 1 - 12 - kTempRandom;

std::string describe_errno(int err) { return std::strerror(err); }

platform::WriteResult failure(const std::string& path, const std::string& step, int err) {
    return {false, "Could not " + step + " \"" + path + "\": " + describe_errno(err)};
}

// One write call may take only part of the data, so the loop moves on by what was taken until
// nothing is left. A call interrupted by a signal is repeated; another error ends the loop with
// its errno in err.
bool write_fully(int fd, const unsigned char* data, std::size_t size, int& err) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// Reports nothing back: callers come here after their rename has succeeded, when the new contents
// already stand under the final name.
void sync_folder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

FileSystem::FileSystem(std::string data_folder, std::string package_folder, std::string resources_folder,
                       platform::Tasks& tasks, platform::Log& log)
    : data_(data_folder.empty() ? default_data_folder() : std::move(data_folder)),
      packages_(std::move(package_folder)),
      resources_(std::move(resources_folder)),
      tasks_(tasks) {
    std::string error;
    if (!create_directories(data_, error)) {
        log.warning("Cannot create the data folder: " + error);
        return;
    }
    // Reached only when the data folder exists, so the sweep has a tree to walk.
    remove_leftovers(data_, log);
}

std::string FileSystem::default_data_folder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base directory rules ignore a relative XDG_DATA_HOME.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/provim";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
        home = h;
    } else {
        // The strings in pw point into buf, so the home folder is copied into a std::string before
        // buf goes out of scope.
        struct passwd pw {};
        struct passwd* found = nullptr;
        char buf[4096];
        if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty()) return (fs::temp_directory_path() / "provim").string();
    return home + "/.local/share/provim";
}

bool FileSystem::directory_exists(const std::string& path) const {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileSystem::create_directories(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "Could not create a folder: the path is empty";
        return false;
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    // The folder's presence decides, not ec: a folder that stood there before, or that another
    // process made in the meantime, is a success.
    if (directory_exists(path)) return true;
    error = "Could not create the folder \"" + path + "\": " +
            (ec ? ec.message() : std::string("a file of that name is in the way"));
    return false;
}

bool FileSystem::is_leftover_name(const std::string& name) {
    // The shortest match has 20 bytes: the dot, one byte of base name, the 12-byte marker and 6
    // random characters, as in ".a.provim-tmp-Ab12Cd". There the marker is looked for at 20 - 6 -
    // 12 = 2.
    if (name.size() < 1 + std::strlen(kTempMarker) + kTempRandom + 1 || name[0] != '.') return false;
    std::size_t marker = name.size() - kTempRandom - std::strlen(kTempMarker);
    if (name.compare(marker, std::strlen(kTempMarker), kTempMarker) != 0) return false;
    for (std::size_t i = name.size() - kTempRandom; i < name.size(); ++i) {
        char c = name[i];
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) return false;
    }
    return true;
}

// Runs create, write, permissions, flush, close and rename in that order. The first step that
// fails is remembered in step, the ones after it are skipped except the close, and the temporary
// file is removed; the target is touched by nothing but the rename.
platform::WriteResult FileSystem::write_atomically(const std::string& path, const unsigned char* data,
                                                   std::size_t size) {
    std::string folder = directory_of(path);
    std::string base = folder.empty() ? path : path.substr(path.find_last_of('/') + 1);
    if (base.empty() || base == "." || base == "..")
        return {false, "Could not write \"" + path + "\": not a file name"};
    if (folder.empty()) folder = ".";

    // A file that is replaced keeps its permissions; a new one gets the usual rw-r--r--.
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;

    // In the target's own folder, because rename cannot cross file systems. The base name is cut
    // to 236 bytes, so the longest result is 1 + 236 + 12 + 6 = 255. mkostemp writes the random
    // characters over the X's in place.
    std::string temp = folder + "/." + base.substr(0, kMaxBaseInTempName) + kTempMarker + "XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return failure(path, "create a temporary file beside", errno);

    int err = 0;
    const char* step = nullptr;
    // Permissions are set before the fsync, so the flush covers them as well. They need setting
    // because mkostemp creates the file readable and writable by its owner alone.
    if (!write_fully(fd, data, size, err)) step = "write";
    else if (::fchmod(fd, mode) != 0) err = errno, step = "set the permissions of";
    else if (::fsync(fd) != 0) err = errno, step = "flush";
    // The close runs whatever happened before, but its error counts only when no earlier step
    // failed, so the message names the first cause.
    if (::close(fd) != 0 && !step) err = errno, step = "close";
    if (!step && ::rename(temp.c_str(), path.c_str()) != 0) err = errno, step = "replace";
    if (step) {
        ::unlink(temp.c_str());
        return failure(path, step, err);
    }
    // Only after the rename: it is the changed folder entry that has to reach the disk now.
    sync_folder(folder);
    return {true, {}};
}

platform::WriteResult FileSystem::write_all(const std::string& path, const std::vector<unsigned char>& bytes) {
    return write_atomically(path, bytes.data(), bytes.size());
}

platform::Async<platform::WriteResult> FileSystem::write_all_async(const std::string& path,
                                                                   std::vector<unsigned char> bytes) {
    // The bytes move into the worker's job: a large pack is never copied on the way.
    return platform::in_background<platform::WriteResult>(
        tasks_, [path, bytes = std::move(bytes)] { return write_atomically(path, bytes.data(), bytes.size()); });
}

// After commit or keep the descriptor is already closed, so discard leaves the files alone; an
// unfinished download is deleted here.
PartialFile::~PartialFile() { discard(); }

bool PartialFile::open(const std::string& partial_path, const std::string& final_path, std::string& error,
                       bool keep_bytes) {
    // An object that still has a file open gives it up first, deleting that partial file and its
    // note.
    discard();
    // A file that is replaced keeps its permissions; a new one gets the usual rw-r--r--.
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(final_path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
    // Not truncated before the lock: that would cut the file of a download still writing it.
    // Read as well as written: a download that goes on from the bytes may hash them first.
    int fd = ::open(partial_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = failure(final_path, "create the partial file beside", errno).error;
        return false;
    }
    int err = 0;
    const char* step = nullptr;
    // The lock belongs to the opened file, not to its name. Comparing inode and device of both
    // shows whether the name still leads to the file that was locked.
    struct stat opened {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        err = errno, step = "lock the partial file of";
    } else if (::fstat(fd, &opened) != 0 || ::stat(partial_path.c_str(), &named) != 0 ||
               opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
        // Another download renamed or removed it between the open and the lock.
        err = EWOULDBLOCK, step = "lock the partial file of";
    }
    // Covers a lock held elsewhere and a name that has moved on. The file is closed but not
    // removed, since it belongs to the other download.
    if (step && err == EWOULDBLOCK) {
        ::close(fd);
        error = "Could not write \"" + final_path + "\": another download is writing its partial file";
        return false;
    }
    // The length to go on from. With keep_bytes and a 5000-byte file, held is 5000, nothing is cut
    // and the next write lands at offset 5000; without keep_bytes it stays 0 and the file is
    // emptied.
    off_t held = 0;
    if (!step && keep_bytes && S_ISREG(opened.st_mode)) held = opened.st_size;
    if (!step && held == 0 && ::ftruncate(fd, 0) != 0) err = errno, step = "empty the partial file of";
    else if (!step && ::lseek(fd, held, SEEK_SET) < 0) err = errno, step = "open the partial file of";
    else if (!step && ::fchmod(fd, mode) != 0) err = errno, step = "set the permissions of";
    if (step) {
        ::close(fd);
        error = failure(final_path, step, err).error;
        return false;
    }
    // The members change only once every step has succeeded, so a failed open leaves the object
    // closed. partial_ has to be set before remove_note, which builds the note's path from it.
    fd_ = fd;
    partial_ = partial_path;
    final_ = final_path;
    // A note without bytes to go on from tells nothing.
    if (held == 0) remove_note();
    size_ = static_cast<std::uint64_t>(held);
    // Bytes an earlier download kept were flushed when it kept them.
    written_back_ = size_;
    buffer_.reserve(buffer_size);
    return true;
}

// Returns true once the bytes are in the buffer, so a disk error may show only in a later write,
// read_back or commit. With 1,000,000 bytes gathered and 100,000 arriving, the sum passes
// 1,048,576: the gathered ones are written first and the new ones start the next batch.
bool PartialFile::write(const unsigned char* data, std::size_t size, std::string& error) {
    if (fd_ < 0) {
        error = failure(final_, "write", EBADF).error;
        return false;
    }
    // A transfer hands its body on in small pieces: gathered, they reach the file in few calls.
    if (buffer_.size() + size > buffer_size && !flush_buffer(error)) return false;
    // A piece this large skips the buffer. The order of bytes holds, because anything gathered
    // earlier made the sum exceed buffer_size and was flushed just above.
    if (size >= buffer_size) {
        int err = 0;
        if (!write_fully(fd_, data, size, err)) {
            error = failure(final_, "write", err).error;
            return false;
        }
        size_ += size;
        start_writeback();
        return true;
    }
    buffer_.insert(buffer_.end(), data, data + size);
    size_ += size;
    return true;
}

// Leaves size_ as it is, since write counted these bytes when it gathered them. The buffer is
// cleared before start_writeback, which subtracts its length to learn how much is in the file.
bool PartialFile::flush_buffer(std::string& error) {
    if (buffer_.empty()) return true;
    int err = 0;
    if (!write_fully(fd_, buffer_.data(), buffer_.size(), err)) {
        error = failure(final_, "write", err).error;
        return false;
    }
    buffer_.clear();
    start_writeback();
    return true;
}

bool PartialFile::restart(std::string& error) {
    if (fd_ < 0) {
        error = failure(final_, "write", EBADF).error;
        return false;
    }
    buffer_.clear();
    remove_note();
    // Truncating does not move the file offset. Without the seek the next write would land at the
    // old position and leave a gap of zeros before it. The file stays open and locked throughout.
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) < 0) {
        error = failure(final_, "empty the partial file of", errno).error;
        return false;
    }
    size_ = 0;
    written_back_ = 0;
    return true;
}

bool PartialFile::read_back(std::uint64_t from, const std::function<void(const unsigned char*, std::size_t)>& fn,
                            std::string& error) {
    if (fd_ < 0) {
        error = failure(final_, "read", EBADF).error;
        return false;
    }
    // pread sees only what is in the file, so gathered bytes have to go there first.
    if (!flush_buffer(error)) return false;
    std::vector<unsigned char> chunk(buffer_size);
    // Reading by explicit offset leaves the write position at the end, so writing can go on
    // afterwards. A `from` at or past size_ calls fn not once and succeeds.
    for (std::uint64_t at = from; at < size_;) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size_ - at));
        ssize_t n = ::pread(fd_, chunk.data(), want, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        // End of file before size_ means the file is shorter than what was written to it; read
        // gives no errno for that, so it is reported as EIO.
        if (n <= 0) {
            error = failure(partial_, "read", n < 0 ? errno : EIO).error;
            return false;
        }
        fn(chunk.data(), static_cast<std::size_t>(n));
        at += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool PartialFile::write_note(const std::string& text, std::string& error) {
    if (fd_ < 0) {
        error = failure(final_, "write", EBADF).error;
        return false;
    }
    auto written = FileSystem::write_atomically(note_path(partial_), reinterpret_cast<const unsigned char*>(text.data()),
                                                text.size());
    if (!written.ok) error = written.error;
    return written.ok;
}

// A note that is absent, unreadable or too large gives nullopt alike; an empty one gives an empty
// string.
std::optional<std::string> PartialFile::read_note(std::size_t max_bytes) const {
    if (fd_ < 0) return std::nullopt;
    int fd = ::open(note_path(partial_).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buf[1024];
    // One byte past the bound is enough to know the note is too large.
    while (text.size() <= max_bytes) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Reads come in blocks of up to 1024 bytes and may overshoot: with max_bytes 1000, a first
    // block of 1024 ends the loop and the note is refused here, not cut short.
    if (text.size() > max_bytes) return std::nullopt;
    return text;
}

void PartialFile::remove_note() const {
    // With no path set, the note's name would be a bare ".meta" in the working folder.
    if (!partial_.empty()) ::unlink(note_path(partial_).c_str());
}

void PartialFile::keep() {
    if (fd_ < 0) return;
    std::string error;
    // What cannot be written is not kept: a part shorter than its bytes would mislead.
    if (!flush_buffer(error)) {
        discard();
        return;
    }
    // Swapping with an empty vector gives the megabyte back; clear() would hold on to it.
    std::vector<unsigned char>().swap(buffer_);
    ::fdatasync(fd_);
    close_file();
}

// Ends the session either way: after a failure in flushing, closing or renaming, the partial file
// is removed and there is nothing left to go on from. Only a call without an open file changes
// nothing.
bool PartialFile::commit(std::string& error) {
    if (fd_ < 0) {
        error = failure(final_, "write", EBADF).error;
        return false;
    }
    if (!flush_buffer(error)) {
        discard();
        return false;
    }
    std::vector<unsigned char>().swap(buffer_);
    int err = 0;
    const char* step = nullptr;
    // The size is set by the writes themselves: only the data has to reach the disk first.
    if (::fdatasync(fd_) != 0) err = errno, step = "flush";
    // While still locked: the note belongs to these bytes, which are about to be the file.
    remove_note();
    if (::close(fd_) != 0 && !step) err = errno, step = "close";
    // Cleared even when close failed, so that neither the destructor nor a later call closes the
    // same number again.
    fd_ = -1;
    if (!step && ::rename(partial_.c_str(), final_.c_str()) != 0) err = errno, step = "replace";
    if (step) {
        ::unlink(partial_.c_str());
        error = failure(final_, step, err).error;
        return false;
    }
    std::string folder = platform::Files::directory_of(final_);
    // An empty folder part means a name relative to the working folder, hence ".".
    sync_folder(folder.empty() ? "." : folder);
    return true;
}

void PartialFile::start_writeback() {
#ifdef __linux__
    // The disk writes what has arrived while the rest is still coming, so the flush at the end
    // waits only for the last stretch. Only a start: nothing here waits for the disk.
    const std::uint64_t in_file = size_ - buffer_.size();
    // Acts once at least 2 MiB lie in the file beyond written_back_. From 0, a file of 1 MiB
    // returns here; at 2 MiB that stretch is started and written_back_ becomes 2 MiB.
    if (in_file - written_back_ < writeback_step) return;
    ::sync_file_range(fd_, static_cast<off_t>(written_back_), static_cast<off_t>(in_file - written_back_),
                      SYNC_FILE_RANGE_WRITE);
    written_back_ = in_file;
#endif
}

void PartialFile::close_file() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void PartialFile::discard() {
    std::vector<unsigned char>().swap(buffer_);
    if (fd_ < 0) return;
    // Removed while still locked, so no other download has opened the name meanwhile.
    remove_note();
    ::unlink(partial_.c_str());
    close_file();
}

bool FileSystem::remove_file(const std::string& path, std::string& error) {
    // A file that is already gone counts as removed.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    error = "Could not remove \"" + path + "\": " + describe_errno(errno);
    return false;
}

int FileSystem::remove_leftovers(const std::string& folder, platform::Log& log) {
    int removed = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Separate from ec, so that trouble with one entry skips that entry and does not end the
        // walk.
        std::error_code sec;
        // is_regular_file follows links, so links are ruled out by a test of their own.
        if (!it->is_regular_file(sec) || it->is_symlink(sec)) continue;
        if (!is_leftover_name(it->path().filename().string())) continue;
        if (fs::remove(it->path(), sec)) {
            ++removed;
            log.warning("Removed the leftover of an interrupted write: " + it->path().string());
        }
    }
    return removed;
}

std::optional<std::vector<std::string>> FileSystem::list_files(const std::string& folder) const {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return std::nullopt;
        std::error_code sec;
        if (!it->is_regular_file(sec)) continue;
        std::string name = it->path().filename().string();
        // Temporary files of writes under way are not shown as files of the folder.
        if (!is_leftover_name(name)) names.push_back(std::move(name));
    }
    // Directory order is unspecified; sorting by bytes gives the same list each time.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> FileSystem::read_text(const std::string& path) const {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Checked on the open descriptor, so the answer is about the very file that is read. Folders
    // and devices are refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string text;
    // Only a hint to save reallocations: the loop reads to the end of the file, even if its size
    // has changed since.
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

}  // namespace engine
