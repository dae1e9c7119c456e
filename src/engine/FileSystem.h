#pragma once
// Folders and files on POSIX. Every write goes through a temporary file in the target's folder
// that is flushed and renamed over the target, so a crash leaves the old file or the new one.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace platform {
class Log;
class Tasks;
}  // namespace platform

namespace engine {

// A folder's fsync makes a rename or a new entry in it durable. Some file systems refuse it for
// folders; the file's own data is already on disk then, so that is not a failed write.
void sync_folder(const std::string& folder);

class FileSystem final : public platform::Files {
public:
    // Creates the data folder when missing and removes leftovers of interrupted writes from
    // its tree. A data folder that cannot be made is logged; file operations then fail one
    // by one with their own reasons.
    FileSystem(std::string data_folder, std::string package_folder, std::string resources_folder,
               platform::Tasks& tasks, platform::Log& log);

    const std::string& data_folder() const override { return data_; }
    const std::string& package_folder() const override { return packages_; }
    const std::string& resources_folder() const override { return resources_; }

    bool directory_exists(const std::string& path) const override;
    bool create_directories(const std::string& path, std::string& error) override;
    platform::WriteResult write_all(const std::string& path, const std::vector<unsigned char>& bytes) override;
    platform::Async<platform::WriteResult> write_all_async(const std::string& path,
                                                           std::vector<unsigned char> bytes) override;
    bool remove_file(const std::string& path, std::string& error) override;
    std::optional<std::vector<std::string>> list_files(const std::string& folder) const override;
    std::optional<std::string> read_text(const std::string& path) const override;

    // The atomic write itself; safe from any thread and holds no state.
    static platform::WriteResult write_atomically(const std::string& path, const unsigned char* data,
                                                  std::size_t size);
    // ".pikat.txt.provim-tmp-Ab12Cd": the temporary files of interrupted writes.
    static bool is_leftover_name(const std::string& file_name);
    // Removes such leftovers anywhere under `folder`; returns how many went.
    static int remove_leftovers(const std::string& folder, platform::Log& log);

    // The data folder when none is given: $XDG_DATA_HOME/provim, else ~/.local/share/provim.
    static std::string default_data_folder();

private:
    std::string data_;
    std::string packages_;
    std::string resources_;
    platform::Tasks& tasks_;
};

// A file written as its bytes arrive, under a partial name beside its final one; the final name
// only ever holds a whole file. An open file that is neither committed nor kept is removed.
// Beside it may stand a small note ("PART.meta") about where its bytes came from, so a later
// download can go on from them; the note goes wherever the partial file goes.
class PartialFile {
public:
    PartialFile() = default;
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // Creates the partial file, or opens one an earlier run left: emptied, or with
    // `keep_bytes` kept as it is (size() counts its bytes, and writes go on after them). A
    // partial file another download is writing at this moment is refused.
    bool open(const std::string& partial_path, const std::string& final_path, std::string& error,
              bool keep_bytes = false);
    // Bytes are gathered and written a megabyte at a time.
    bool write(const unsigned char* data, std::size_t size, std::string& error);
    // Empties the file and removes its note: the download starts over.
    bool restart(std::string& error);
    // Hands the bytes from `from` to the end to `fn`, a megabyte at a time.
    bool read_back(std::uint64_t from, const std::function<void(const unsigned char*, std::size_t)>& fn,
                   std::string& error);
    // The note, written atomically; read only while the file is open (and so locked), and only
    // when it holds at most `max_bytes`.
    bool write_note(const std::string& text, std::string& error);
    std::optional<std::string> read_note(std::size_t max_bytes) const;
    // Flushes the data, closes the file and renames it to the final name; the note goes.
    bool commit(std::string& error);
    // Flushes the data and closes the file, leaving it and its note for a later download.
    void keep();
    // Closes and removes the partial file and its note.
    void discard();

    bool is_open() const { return fd_ >= 0; }
    std::uint64_t size() const { return size_; }
    static std::string note_path(const std::string& partial_path) { return partial_path + ".meta"; }

private:
    static constexpr std::size_t buffer_size = std::size_t{1} << 20;
    static constexpr std::uint64_t writeback_step = std::uint64_t{2} << 20;

    bool flush_buffer(std::string& error);
    void start_writeback();
    void close_file();
    void remove_note() const;

    int fd_ = -1;
    std::string partial_;
    std::string final_;
    std::uint64_t size_ = 0;
    std::uint64_t written_back_ = 0;
    std::vector<unsigned char> buffer_;
};

}  // namespace engine
