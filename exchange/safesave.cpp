#include "exchange/safesave.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/calculation.h"

namespace {

// Symbolic links followed before a save gives up with ELOOP, as the system does.
constexpr int LINK_DEPTH_LIMIT = 40;
// Names tried for linking a finished unnamed file into the folder.
constexpr int NAME_ATTEMPTS = 100;

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The file a path names once its symbolic links are followed: a save through a link writes the
// link's target and leaves the link. A link to nothing names the file it would create.
bool followLinks(const std::string& path, std::string& target, int& error)
{
    std::string current = path;
    for (int depth = 0; depth < LINK_DEPTH_LIMIT; ++depth) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = current;
            return true;
        }
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size() - 1);
        if (n < 0) {
            error = errno;
            return false;
        }
        const std::string link(buffer.data(), static_cast<size_t>(n));
        current = link.front() == '/' ? link : folderOf(current) + "/" + link;
    }
    error = ELOOP;
    return false;
}

// The mode a new file gets: what the replaced file had, or what the user's mask allows.
mode_t modeFor(const struct stat* existing)
{
    if (existing)
        return existing->st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The replaced file's owner and group, where the system lets this user give them (otherwise at
// least the group, for a member of it), then its mode, which a change of owner may have cut.
void keepOwnerAndMode(int fd, const struct stat* existing)
{
    if (existing && ::fchown(fd, existing->st_uid, existing->st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
    ::fchmod(fd, modeFor(existing));
}

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A failure to give the finished file its name is a failure to create the file (a name the
// folder cannot hold, a folder that refuses it), unless the disk itself failed.
int nameFailureId(int error, int createFailureId)
{
    return error == ENOSPC || error == EDQUOT || error == EIO ? IDS_WRITE_FAILED : createFailureId;
}

std::string temporaryName(const std::string& folder)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 generator {std::random_device {}()};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof letters) - 2);
    std::string name = folder + "/NS";
    for (int i = 0; i < 6; ++i)
        name += letters[pick(generator)];
    return name + ".TMP";
}

// Writes through write into fd and flushes it. 0 with failure set (966 and the reason).
int writeAndSync(PosixFile& file, const std::function<int(FileStream&)>& write, FileFailure& failure)
{
    const bool written = write(file) == 1;
    if (written && file.sync())
        return 1;
    failure.stringId = IDS_WRITE_FAILED;
    failure.osError = file.lastError() != 0 ? file.lastError() : EIO;
    return 0;
}

// Gives a finished unnamed file its name: linked straight to the target when there is none yet,
// otherwise under a temporary name renamed over the target. 1 when done; 0 with failure set;
// -1 when this system cannot link an unnamed file (the caller writes a named one instead).
int linkIntoPlace(int fd, const std::string& target, const std::string& folder, bool exists,
                  int createFailureId, FileFailure& failure)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (!exists) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 1;
        if (errno != EEXIST) {
            if (errno == ENOENT && ::access(folder.c_str(), F_OK) == 0)
                return -1;  // no /proc to link from
            failure.stringId = nameFailureId(errno, createFailureId);
            failure.osError = errno;
            return 0;
        }
    }
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        const std::string temporary = temporaryName(folder);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            if (errno == ENOENT)
                return -1;
            failure.stringId = nameFailureId(errno, createFailureId);
            failure.osError = errno;
            return 0;
        }
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            failure.stringId = nameFailureId(errno, createFailureId);
            failure.osError = errno;
            ::unlink(temporary.c_str());
            return 0;
        }
        return 1;
    }
    failure.osError = EEXIST;
    return 0;
}

// The new content in an unnamed file of the folder, named only once it is complete: a save
// killed at any moment leaves nothing behind. 1 saved, 0 failed (failure set), -1 when the
// file system has no unnamed files.
int replaceThroughUnnamedFile(const std::string& target, const struct stat* existing,
                              const std::function<int(FileStream&)>& write, int createFailureId,
                              FileFailure& failure)
{
    const std::string folder = folderOf(target);
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return -1;
        failure.osError = errno;
        return 0;
    }
    keepOwnerAndMode(fd, existing);
    PosixFile file(fd);
    if (!writeAndSync(file, write, failure))
        return 0;
    const int linked = linkIntoPlace(fd, target, folder, existing != nullptr, createFailureId, failure);
    if (linked != 1)
        return linked;
    if (!file.close()) {
        failure.stringId = IDS_WRITE_FAILED;
        failure.osError = file.lastError() != 0 ? file.lastError() : EIO;
        return 0;
    }
    syncFolder(folder);
    return 1;
}

// The new content in a temporary file NSxxxxxx.TMP of the folder, renamed over the target once
// complete.
int replaceThroughNamedFile(const std::string& target, const struct stat* existing,
                            const std::function<int(FileStream&)>& write, int createFailureId,
                            FileFailure& failure)
{
    const std::string folder = folderOf(target);
    std::string pattern = folder + "/NSXXXXXX.TMP";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0) {
        failure.osError = errno;
        return 0;
    }
    const std::string temporary(name.data());
    keepOwnerAndMode(fd, existing);

    PosixFile file(fd);
    const bool complete = writeAndSync(file, write, failure) == 1;
    const bool closed = file.close();
    if (!complete || !closed) {
        if (complete) {
            failure.stringId = IDS_WRITE_FAILED;
            failure.osError = file.lastError() != 0 ? file.lastError() : EIO;
        }
        ::unlink(temporary.c_str());
        return 0;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        failure.stringId = nameFailureId(errno, createFailureId);
        failure.osError = errno;
        ::unlink(temporary.c_str());
        return 0;
    }
    syncFolder(folder);
    return 1;
}

bool readWhole(int fd, std::vector<uint8_t>& bytes)
{
    uint8_t buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

bool putBack(int fd, const std::vector<uint8_t>& bytes)
{
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return ::fsync(fd) == 0;
}

// The file rewritten where it is, for a file with more than one name (a new file would part
// them) or in a folder this user may not write. The old content is kept first: in a backup
// NSxxxxxx.TMP beside it when the folder allows one (a save killed part way leaves it there),
// and in memory, from which a failed write puts it back.
int rewriteInPlace(const std::string& target, const std::function<int(FileStream&)>& write,
                   FileFailure& failure)
{
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        failure.osError = errno;
        return 0;
    }
    PosixFile file(fd);
    std::vector<uint8_t> old;
    if (!readWhole(fd, old)) {
        failure.osError = errno;
        return 0;
    }
    std::string backup;
    const std::string folder = folderOf(target);
    if (::access(folder.c_str(), W_OK) == 0) {
        std::string pattern = folder + "/NSXXXXXX.TMP";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int backupFd = ::mkostemps(name.data(), 4, O_CLOEXEC);
        if (backupFd >= 0) {
            backup = name.data();
            if (!putBack(backupFd, old)) {
                ::unlink(backup.c_str());
                backup.clear();
            }
            ::close(backupFd);
        }
    }
    int saved = 0;
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        failure.stringId = IDS_WRITE_FAILED;
        failure.osError = errno;
    } else {
        saved = writeAndSync(file, write, failure);
    }
    if (!saved) {
        // Put back from memory; the backup stays only when that failed too.
        if (putBack(fd, old) && !backup.empty())
            ::unlink(backup.c_str());
        return 0;
    }
    if (!file.close()) {
        failure.stringId = IDS_WRITE_FAILED;
        failure.osError = file.lastError() != 0 ? file.lastError() : EIO;
        return 0;
    }
    if (!backup.empty())
        ::unlink(backup.c_str());
    return 1;
}

}  // namespace

int replaceFileSafely(const std::string& path, const std::function<int(FileStream&)>& write,
                      int createFailureId, FileFailure& failure)
{
    failure = FileFailure {createFailureId, path, 0};
    std::string target;
    if (path.empty()) {
        failure.osError = ENOENT;
        return 0;
    }
    if (!followLinks(path, target, failure.osError))
        return 0;

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        failure.osError = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
        return 0;
    }
    // Creating over a file the user may not write is refused, as it always was; a rename would
    // otherwise slip past the file's own protection.
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        failure.osError = errno;
        return 0;
    }
    int saved = 0;
    if (exists && (existing.st_nlink > 1 || ::access(folderOf(target).c_str(), W_OK) != 0)) {
        saved = rewriteInPlace(target, write, failure);
    } else {
        const struct stat* old = exists ? &existing : nullptr;
        saved = replaceThroughUnnamedFile(target, old, write, createFailureId, failure);
        if (saved < 0) {
            failure = FileFailure {createFailureId, path, 0};
            saved = replaceThroughNamedFile(target, old, write, createFailureId, failure);
        }
    }
    if (saved != 1)
        return 0;
    failure = FileFailure {};
    return 1;
}

int saveCalculationFile(Calculation& calc, const std::string& path, int createFailureId,
                        FileFailure& failure)
{
    return replaceFileSafely(
        path, [&calc](FileStream& file) { return writeCalculationFile(calc, file); },
        createFailureId, failure);
}
