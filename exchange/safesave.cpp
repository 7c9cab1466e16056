#include "exchange/safesave.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "engine/calculation.h"

namespace {

// Symbolic links followed before a save gives up with ELOOP, as the system does.
constexpr int LINK_DEPTH_LIMIT = 40;
// Names tried for linking a finished unnamed file into the folder.
constexpr int NAME_ATTEMPTS = 100;
// How long a rewrite in place waits for another save of the same file to finish.
constexpr auto LOCK_PATIENCE = std::chrono::seconds(5);
// The first bytes of a copy kept while a file is rewritten in place.
constexpr char COPY_MAGIC[16] = {'N', 'S', 'U', 'M', 'W', 'I', 'S', 'E', ' ', 'C', 'O', 'P', 'Y', '\n', 1, 0};
// The largest file a copy is read back for (the copies are of calculation and defaults files).
constexpr uint64_t COPY_CONTENT_LIMIT = 64u << 20;
constexpr char NAME_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int NAME_LETTER_COUNT = sizeof NAME_LETTERS - 1;

std::function<void(const char*)>& stepHook()
{
    static std::function<void(const char*)> hook;
    return hook;
}

// Tells the tests' seam that a step of the save is done.
void stepDone(const char* step)
{
    if (stepHook())
        stepHook()(step);
}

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
    if (existing && ::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
        // Best effort: where even the group cannot be given, the file stays the user's own.
        [[maybe_unused]] const int groupGiven = ::fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
    }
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

std::string nameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

uint64_t fnv1a(const void* data, size_t size, uint64_t hash = 14695981039346656037ull)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

std::string lettersOf(uint64_t value, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += NAME_LETTERS[value % NAME_LETTER_COUNT];
        value /= NAME_LETTER_COUNT;
    }
    return text;
}

// The four letters after "NS" in the name of a temporary made for a file of this name, which
// tell a later save or open whose temporary it is.
std::string temporaryTag(const std::string& fileName)
{
    return lettersOf(fnv1a(fileName.data(), fileName.size()), 4);
}

// A temporary for the file target: NS, its tag, two letters of chance, ".TMP".
std::string temporaryName(const std::string& folder, const std::string& target)
{
    static std::mt19937 generator {std::random_device {}()};
    std::uniform_int_distribution<int> pick(0, NAME_LETTER_COUNT - 1);
    std::string name = folder + "/NS" + temporaryTag(nameOf(target));
    for (int i = 0; i < 2; ++i)
        name += NAME_LETTERS[pick(generator)];
    return name + ".TMP";
}

// Whether name has the form of a temporary of this program: NS, six capitals or digits, ".TMP".
bool isTemporaryName(const char* name)
{
    if (std::strlen(name) != 12 || std::strncmp(name, "NS", 2) != 0 || std::strcmp(name + 8, ".TMP") != 0)
        return false;
    for (int i = 2; i < 8; ++i)
        if (!std::strchr(NAME_LETTERS, name[i]) || name[i] == '\0')
            return false;
    return true;
}

// Takes the lock a save holds on its file for as long as it works on it; false while another
// save holds it (or the file system has no such locks, when no one can tell).
bool lockNow(int fd)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool startsWithCopyMagic(int fd)
{
    char head[sizeof COPY_MAGIC];
    return ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
           std::memcmp(head, COPY_MAGIC, sizeof head) == 0;
}

// Removes the temporaries a killed save of this program left in folder: those of the file
// named only (when it is not empty), or of any file the folder holds. A temporary is taken for
// one of ours only when its name carries the tag of such a file, it belongs to this user, has
// one name, is not a copy kept for a rewrite in place, and no save holds it.
void removeStaleTemporaries(const std::string& folder, const std::string& only)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> candidates;
    std::unordered_set<std::string> tags;
    if (!only.empty())
        tags.insert(temporaryTag(only));
    while (const dirent* item = ::readdir(dir)) {
        if (isTemporaryName(item->d_name))
            candidates.emplace_back(item->d_name);
        else if (only.empty())
            tags.insert(temporaryTag(item->d_name));
    }
    const int folderFd = ::dirfd(dir);
    for (const std::string& name : candidates) {
        if (!tags.count(name.substr(2, 4)))
            continue;
        const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            held.st_nlink == 1 && lockNow(fd) && !startsWithCopyMagic(fd) &&
            ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlinkat(folderFd, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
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
        const std::string temporary = temporaryName(folder, target);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            if (errno == ENOENT)
                return -1;
            failure.stringId = nameFailureId(errno, createFailureId);
            failure.osError = errno;
            return 0;
        }
        stepDone("linked under a temporary name");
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
    // Held until the file is in place, so that no other save takes its temporary for a stale one.
    (void)lockNow(fd);
    PosixFile file(fd);
    if (!writeAndSync(file, write, failure))
        return 0;
    stepDone("written");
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
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < NAME_ATTEMPTS && fd < 0; ++attempt) {
        temporary = temporaryName(folder, target);
        fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        failure.osError = errno;
        return 0;
    }
    // The lock is held through a second descriptor until the temporary is renamed, so that no
    // other save takes it for a stale one.
    (void)lockNow(fd);
    const int lockHolder = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    stepDone("temporary made");
    keepOwnerAndMode(fd, existing);

    PosixFile file(fd);
    const bool complete = writeAndSync(file, write, failure) == 1;
    const bool closed = file.close();
    int saved = 0;
    if (!complete || !closed) {
        if (complete) {
            failure.stringId = IDS_WRITE_FAILED;
            failure.osError = file.lastError() != 0 ? file.lastError() : EIO;
        }
        ::unlink(temporary.c_str());
    } else {
        stepDone("written");
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            failure.stringId = nameFailureId(errno, createFailureId);
            failure.osError = errno;
            ::unlink(temporary.c_str());
        } else {
            syncFolder(folder);
            saved = 1;
        }
    }
    if (lockHolder >= 0)
        ::close(lockHolder);
    return saved;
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

bool writeAll(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool putBack(int fd, const std::vector<uint8_t>& bytes)
{
    return ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes) &&
           ::fsync(fd) == 0;
}

std::string absolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    std::vector<char> here(PATH_MAX + 1);
    if (!::getcwd(here.data(), here.size()))
        return path;
    return std::string(here.data()) + "/" + path;
}

// The user's state folder for this program, $XDG_STATE_HOME/nsumwise (~/.local/state/nsumwise
// by default), made with mode 0700 when create asks for it. Empty when there is none this user
// alone may write: a folder of another user, or one others may write, holds no copy.
std::string stateFolder(bool create)
{
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        base = state;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        base = std::string(home) + "/.local/state";
    else
        return {};
    const std::string folder = base + "/nsumwise";
    if (create) {
        for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
            (void)::mkdir(folder.substr(0, slash).c_str(), 0700);
            if (slash == std::string::npos)
                break;
        }
    }
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return {};
    if ((st.st_mode & 077) != 0 && (!create || ::chmod(folder.c_str(), 0700) != 0))
        return {};
    return folder;
}

// Where the copy of a file rewritten in place is kept: beside it under a name made from the
// file's device and inode, or in the state folder under those numbers.
std::string folderCopyName(const std::string& target, const struct stat& st)
{
    const uint64_t id[2] = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    return folderOf(target) + "/NS" + lettersOf(fnv1a(id, sizeof id), 6) + ".TMP";
}

std::string stateCopyName(const std::string& folder, const struct stat& st)
{
    char name[64];
    std::snprintf(name, sizeof name, "/%llx-%llx.copy", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return folder + name;
}

// When the file was made (nanoseconds), where the file system keeps it; 0 where it does not.
// With the device and inode it tells the file from a later one that was given the same inode.
uint64_t bornAt(const std::string& path)
{
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME))
        return 0;
    return static_cast<uint64_t>(info.stx_btime.tv_sec) * 1000000000u + info.stx_btime.tv_nsec;
}

// A copy: the magic, the file's device, inode and time of making, the length of its content, a
// check sum of path and content, the length of the path, the file's full path, its content.
constexpr size_t COPY_HEAD_SIZE = sizeof COPY_MAGIC + 5 * 8 + 4;

std::vector<uint8_t> encodeCopy(const struct stat& st, uint64_t born, const std::string& path,
                                const std::vector<uint8_t>& content)
{
    const uint64_t numbers[5] = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                                 born, content.size(),
                                 fnv1a(content.data(), content.size(), fnv1a(path.data(), path.size()))};
    const uint32_t pathLength = static_cast<uint32_t>(path.size());
    std::vector<uint8_t> bytes(COPY_HEAD_SIZE + path.size() + content.size());
    uint8_t* out = bytes.data();
    std::memcpy(out, COPY_MAGIC, sizeof COPY_MAGIC);
    std::memcpy(out + sizeof COPY_MAGIC, numbers, sizeof numbers);
    std::memcpy(out + sizeof COPY_MAGIC + sizeof numbers, &pathLength, 4);
    std::memcpy(out + COPY_HEAD_SIZE, path.data(), path.size());
    if (!content.empty())
        std::memcpy(out + COPY_HEAD_SIZE + path.size(), content.data(), content.size());
    return bytes;
}

// The content of a whole copy made for the file st; false for anything else, a copy cut short
// or changed included.
bool decodeCopy(const std::vector<uint8_t>& bytes, const struct stat& st, uint64_t born,
                std::string& path, std::vector<uint8_t>& content)
{
    if (bytes.size() < COPY_HEAD_SIZE || std::memcmp(bytes.data(), COPY_MAGIC, sizeof COPY_MAGIC) != 0)
        return false;
    uint64_t numbers[5];
    uint32_t pathLength = 0;
    std::memcpy(numbers, bytes.data() + sizeof COPY_MAGIC, sizeof numbers);
    std::memcpy(&pathLength, bytes.data() + sizeof COPY_MAGIC + sizeof numbers, 4);
    if (numbers[0] != static_cast<uint64_t>(st.st_dev) || numbers[1] != static_cast<uint64_t>(st.st_ino) ||
        numbers[2] != born || pathLength > PATH_MAX || numbers[3] > COPY_CONTENT_LIMIT ||
        bytes.size() != COPY_HEAD_SIZE + pathLength + numbers[3])
        return false;
    path.assign(reinterpret_cast<const char*>(bytes.data()) + COPY_HEAD_SIZE, pathLength);
    content.assign(bytes.begin() + static_cast<std::ptrdiff_t>(COPY_HEAD_SIZE + pathLength), bytes.end());
    return fnv1a(content.data(), content.size(), fnv1a(path.data(), path.size())) == numbers[4];
}

// Reads the copy at copyPath made for the file st (reached as target). Trusted only when it
// is a plain file of one name, belongs to this user or to the file's owner, and beside the file
// allows no one more than the file does; and when the path it names is still that same file.
bool readCopy(const std::string& copyPath, const struct stat& st, uint64_t born, bool besideFile,
              std::vector<uint8_t>& content)
{
    const int fd = ::open(copyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat copy {};
    std::vector<uint8_t> bytes;
    const bool plain = ::fstat(fd, &copy) == 0 && S_ISREG(copy.st_mode) && copy.st_nlink == 1 &&
                       (copy.st_uid == ::geteuid() || (besideFile && copy.st_uid == st.st_uid)) &&
                       (!besideFile || (copy.st_mode & ~st.st_mode & 0777) == 0) &&
                       static_cast<uint64_t>(copy.st_size) <= COPY_CONTENT_LIMIT + COPY_HEAD_SIZE + PATH_MAX &&
                       readWhole(fd, bytes);
    ::close(fd);
    std::string path;
    struct stat named {};
    return plain && decodeCopy(bytes, st, born, path, content) && ::stat(path.c_str(), &named) == 0 &&
           named.st_dev == st.st_dev && named.st_ino == st.st_ino;
}

// The copy kept for the file st, beside it or in the state folder; empty when there is none.
std::string findCopy(const std::string& target, const struct stat& st, std::vector<uint8_t>& content)
{
    const uint64_t born = bornAt(target);
    const std::string beside = folderCopyName(target, st);
    if (readCopy(beside, st, born, true, content))
        return beside;
    const std::string folder = stateFolder(false);
    if (!folder.empty()) {
        const std::string kept = stateCopyName(folder, st);
        if (readCopy(kept, st, born, false, content))
            return kept;
    }
    return {};
}

void removeCopy(const std::string& copyPath)
{
    if (::unlink(copyPath.c_str()) == 0)
        syncFolder(folderOf(copyPath));
}

// Writes the copy at copyPath and flushes it and its folder; false with errno when it cannot.
// A leftover of this user under that name that is no whole copy (a copy cut short) is replaced.
bool writeCopy(const std::string& copyPath, const std::vector<uint8_t>& bytes, const struct stat* owner)
{
    int fd = ::open(copyPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        struct stat left {};
        if (::lstat(copyPath.c_str(), &left) != 0 || !S_ISREG(left.st_mode) || left.st_uid != ::geteuid() ||
            ::unlink(copyPath.c_str()) != 0) {
            errno = EEXIST;
            return false;
        }
        fd = ::open(copyPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (fd < 0)
        return false;
    (void)lockNow(fd);
    if (owner)
        keepOwnerAndMode(fd, owner);
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!written) {
        ::unlink(copyPath.c_str());
        errno = error;
        return false;
    }
    syncFolder(folderOf(copyPath));
    return true;
}

// Keeps a whole copy of the file's content on disk for as long as it is rewritten: beside it
// when its folder takes one, else in the state folder. A copy kept by an earlier save that did
// not finish is left as it is: it holds the last whole content. copyPath is the copy; made says
// whether this save made it. false (errno set) when no copy could be kept anywhere.
bool keepCopy(const std::string& target, const struct stat& st, const std::vector<uint8_t>& old,
              std::string& copyPath, bool& made)
{
    std::vector<uint8_t> earlier;
    copyPath = findCopy(target, st, earlier);
    made = false;
    if (!copyPath.empty())
        return true;
    const std::vector<uint8_t> bytes = encodeCopy(st, bornAt(target), absolutePath(target), old);
    int error = EACCES;
    if (::access(folderOf(target).c_str(), W_OK) == 0) {
        copyPath = folderCopyName(target, st);
        if (writeCopy(copyPath, bytes, &st)) {
            made = true;
            return true;
        }
        error = errno;
    }
    const std::string folder = stateFolder(true);
    if (!folder.empty()) {
        copyPath = stateCopyName(folder, st);
        if (writeCopy(copyPath, bytes, nullptr)) {
            made = true;
            return true;
        }
        error = errno;
    }
    copyPath.clear();
    errno = error;
    return false;
}

// Waits, a few seconds at most, for another save of the same file to finish.
bool lockForRewrite(int fd)
{
    const auto deadline = std::chrono::steady_clock::now() + LOCK_PATIENCE;
    for (;;) {
        if (lockNow(fd))
            return true;
        if (errno != EWOULDBLOCK)
            return true;  // a file system without locks: nothing to wait for
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The file rewritten where it is, for a file with more than one name (a new file would part
// them) or in a folder this user may not write. A whole copy of the old content is kept on disk
// first (beside the file when its folder allows one, else in the state folder) and removed only
// once the new content is flushed, so that a save killed part way loses nothing: the next open
// of the file gives the copy back. A write that fails puts the old content back at once.
int rewriteInPlace(const std::string& target, const std::function<int(FileStream&)>& write,
                   FileFailure& failure)
{
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        failure.osError = errno;
        return 0;
    }
    PosixFile file(fd);
    struct stat st {};
    if (!lockForRewrite(fd)) {
        failure.osError = EBUSY;
        return 0;
    }
    std::vector<uint8_t> old;
    if (::fstat(fd, &st) != 0 || !readWhole(fd, old)) {
        failure.osError = errno;
        return 0;
    }
    stepDone("read");
    std::string copy;
    bool made = false;
    if (!keepCopy(target, st, old, copy, made)) {
        failure.osError = errno;
        return 0;
    }
    stepDone("copy kept");
    int saved = 0;
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        failure.stringId = IDS_WRITE_FAILED;
        failure.osError = errno;
    } else {
        stepDone("emptied");
        saved = writeAndSync(file, write, failure);
    }
    if (!saved) {
        // Put back from memory; the copy stays when that failed too, or when it is an earlier
        // save's.
        if (putBack(fd, old) && made)
            removeCopy(copy);
        return 0;
    }
    stepDone("written");
    if (!file.close()) {
        failure.stringId = IDS_WRITE_FAILED;
        failure.osError = file.lastError() != 0 ? file.lastError() : EIO;
        return 0;
    }
    removeCopy(copy);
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
    removeStaleTemporaries(folderOf(target), {});
    int saved = 0;
    if (exists && (existing.st_nlink > 1 || ::access(folderOf(target).c_str(), W_OK) != 0)) {
        saved = rewriteInPlace(target, write, failure);
    } else {
        // A copy an unfinished rewrite of the old file left is no longer needed once a whole new
        // file has taken its place.
        std::vector<uint8_t> content;
        const std::string leftCopy = exists ? findCopy(target, existing, content) : std::string();
        const struct stat* old = exists ? &existing : nullptr;
        saved = replaceThroughUnnamedFile(target, old, write, createFailureId, failure);
        if (saved < 0) {
            failure = FileFailure {createFailureId, path, 0};
            saved = replaceThroughNamedFile(target, old, write, createFailureId, failure);
        }
        if (saved == 1 && !leftCopy.empty())
            removeCopy(leftCopy);
    }
    if (saved != 1)
        return 0;
    failure = FileFailure {};
    return 1;
}

SaveRecovery recoverUnfinishedSave(const std::string& path,
                                   const std::function<bool(FileStream&)>& complete,
                                   std::vector<uint8_t>& content)
{
    content.clear();
    std::string target;
    int error = 0;
    struct stat st {};
    if (path.empty() || !followLinks(path, target, error) || ::stat(target.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return SaveRecovery::None;
    removeStaleTemporaries(folderOf(target), nameOf(target));

    std::vector<uint8_t> kept;
    const std::string copy = findCopy(target, st, kept);
    if (copy.empty())
        return SaveRecovery::None;
    PosixFile file;
    // A save that still holds the file is not over: nothing to give back yet.
    if (!file.openForReading(target) || !lockNow(file.fd()))
        return SaveRecovery::None;
    struct stat held {};
    if (::fstat(file.fd(), &held) != 0 || held.st_dev != st.st_dev || held.st_ino != st.st_ino)
        return SaveRecovery::None;
    if (complete(file)) {
        // Killed after the new content was whole: the copy is no longer needed.
        removeCopy(copy);
        return SaveRecovery::None;
    }
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    struct stat writing {};
    if (fd >= 0 && ::fstat(fd, &writing) == 0 && writing.st_dev == st.st_dev &&
        writing.st_ino == st.st_ino && putBack(fd, kept)) {
        ::close(fd);
        removeCopy(copy);
        return SaveRecovery::Restored;
    }
    if (fd >= 0)
        ::close(fd);
    content = std::move(kept);
    return SaveRecovery::FromCopy;
}

void setSaveStepHook(std::function<void(const char* step)> hook)
{
    stepHook() = std::move(hook);
}

int saveCalculationFile(Calculation& calc, const std::string& path, int createFailureId,
                        FileFailure& failure)
{
    return replaceFileSafely(
        path, [&calc](FileStream& file) { return writeCalculationFile(calc, file); },
        createFailureId, failure);
}
