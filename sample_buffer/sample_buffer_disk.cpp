// The recording file on disk: reading only regular files, without ever waiting on a pipe or a
// device, and replacing a file whole through a temporary file beside it.
//
// Temporary files are named ".tavex-" + 16 hexadecimal digits + ".tmp", whatever the target's
// name, so that a target name close to the longest the file system allows still saves. The saving
// process holds an exclusive lock on its temporary file until it has been renamed over the target.
// A save that was killed half-way leaves its temporary file behind; a later save in the same
// folder removes such a file once it is unlocked (its writer is gone) and has not been written to
// for some minutes.
#include "sample_buffer/sample_buffer_store.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sample_buffer {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempPrefix = ".tavex-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kTempDigits = 16;

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Opens the path for reading without blocking (a pipe without a writer, a terminal or a device
// would otherwise hold the caller) and keeps it only when what was opened is a regular file: the
// check is made on the open descriptor, so the path cannot be swapped for something else between
// the check and the open. The size comes back in size.
Descriptor openRegular(const std::string& path, std::uintmax_t& size) {
    if (path.empty())
        return Descriptor();
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Descriptor();
    size = static_cast<std::uintmax_t>(st.st_size);
    return fd;
}

// Reads up to limit bytes; false on a read error.
bool readUpTo(int fd, std::size_t limit, std::string& data) {
    data.clear();
    std::array<char, 1 << 16> chunk;
    while (data.size() < limit) {
        const std::size_t want = std::min(chunk.size(), limit - data.size());
        const ssize_t got = ::read(fd, chunk.data(), want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        data.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return true;
}

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t done = ::write(fd, content.data(), content.size());
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

std::string temporaryName(std::mt19937_64& random) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name(kTempPrefix);
    std::uint64_t bits = random();
    for (std::size_t i = 0; i < kTempDigits; ++i, bits >>= 4)
        name += kHex[bits & 0xF];
    name += kTempSuffix;
    return name;
}

// Removes the temporary file only when nobody is writing it: it is ours, it has not changed for
// kStaleTemporaryAge, no process holds its lock, and the name still leads to the file locked.
void removeIfStale(const fs::path& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid())
        return;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return;
    const auto modified = std::chrono::system_clock::time_point(
        std::chrono::seconds(st.st_mtim.tv_sec) +
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    if (std::chrono::system_clock::now() - modified < kStaleTemporaryAge)
        return;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return; // a save in progress holds it (or locks cannot be taken here)
    struct stat now {};
    if (::lstat(path.c_str(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)
        return; // renamed or replaced since it was opened
    ::unlink(path.c_str());
}

void removeStaleTemporaries(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& entry = it->path();
        if (isTemporaryName(entry.filename().string()))
            removeIfStale(entry);
    }
}

} // namespace

bool isTemporaryName(std::string_view name) {
    if (name.size() != kTempPrefix.size() + kTempDigits + kTempSuffix.size() ||
        !name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix))
        return false;
    for (char c : name.substr(kTempPrefix.size(), kTempDigits)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::optional<std::string> readWholeFile(const std::string& path, std::uintmax_t maxBytes) {
    std::uintmax_t size = 0;
    Descriptor fd = openRegular(path, size);
    if (!fd.valid() || size > maxBytes)
        return std::nullopt;
    // One byte more than allowed shows a file that grew past the limit while it was read.
    std::string data;
    if (!readUpTo(fd.get(), static_cast<std::size_t>(maxBytes) + 1, data) ||
        data.size() > maxBytes)
        return std::nullopt;
    return data;
}

std::optional<std::string> readFileStart(const std::string& path, std::size_t bytes) {
    std::uintmax_t size = 0;
    Descriptor fd = openRegular(path, size);
    std::string data;
    if (!fd.valid() || !readUpTo(fd.get(), bytes, data))
        return std::nullopt;
    return data;
}

bool writeReplacing(const std::string& path, std::string_view content) {
    std::error_code ec;
    fs::path target(path);
    if (fs::is_symlink(target, ec)) {
        // Replace the file the link leads to, not the link.
        fs::path real = fs::canonical(target, ec);
        if (!ec)
            target = real;
    }
    if (fs::is_directory(target, ec))
        return false;
    const fs::path folder = target.parent_path();
    removeStaleTemporaries(folder);

    // A file saved again keeps the permissions (and, where allowed, the group) it had.
    struct stat earlier {};
    const bool replacing = ::stat(target.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode);

    std::mt19937_64 random{(static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                           std::random_device{}()};
    Descriptor fd;
    fs::path temp;
    for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
        temp = folder / temporaryName(random);
        fd = Descriptor(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               0666));
        if (!fd.valid() && errno != EEXIST)
            return false;
    }
    if (!fd.valid())
        return false;
    bool ok = ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
    if (ok && replacing) {
        if (::fchown(fd.get(), static_cast<uid_t>(-1), earlier.st_gid) != 0) {
            // Not a member of the earlier file's group: the new file keeps the folder's.
        }
        ok = ::fchmod(fd.get(), earlier.st_mode & 07777) == 0;
    }
    ok = ok && writeAll(fd.get(), content);
    ok = ok && ::fsync(fd.get()) == 0;
    // Renamed while still locked, so that no other save takes it for a stale one in between.
    if (ok) {
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

} // namespace sample_buffer
