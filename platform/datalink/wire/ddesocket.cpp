/*
 * Places the data link's sockets in the file system, opens and probes them, and writes bytes
 * through them. ddeLinkFolder yields the folder and ddeSocketPath a path in it; listenDdeSocket
 * claims that path and acceptDdePeer takes connections from the result. On the other side
 * ddeSocketFiles lists the candidates, connectDdeSocket opens one and writeAllDde sends the data.
 * Ownership is tested on the file by isOurSocket and again on the open connection by
 * ddePeerIsThisUser. The programs share no state but the files: noteDdeActivation sets a file's
 * time and ddeSocketFiles sorts by it.
 */
#include "platform/datalink/wire/ddesocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr const char* SOCKET_PREFIX = "nsumwise-";
constexpr const char* SOCKET_SUFFIX = ".sock";

bool fillAddress(const std::string& path, sockaddr_un& address)
{
    // bind and connect receive the structure at its full size, so the bytes after the name must be
    // zero, not leftovers from the stack.
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The >= keeps room for the NUL that the copy below includes: Linux's 108-byte array takes a
    // path of 107 characters at most.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool trustedFolder(const std::string& path, std::string* reason)
{
    // lstat looks at the entry itself; stat would follow a link and judge the folder behind it.
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        if (reason)
            *reason = "the link folder " + path + " cannot be read: " + std::strerror(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        if (reason)
            *reason = "the link folder " + path
                + " is a symbolic link; it must be a real folder of this user";
        return false;
    }
    // Any bit for group or others refuses the folder: 0700 & 077 is 0, but 0750 & 077 leaves 050.
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
        if (reason)
            *reason = "the link folder " + path
                + " is not a private folder of this user (mode 0700 expected)";
        return false;
    }
    return true;
}

bool isOurSocket(const std::string& path, struct stat* out = nullptr)
{
    struct stat st {};
    // A link to a socket fails here too, because lstat reports the link.
    if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != getuid())
        return false;
    if (out)
        *out = st;
    return true;
}

// Whether something listens on the socket (a connection is made and dropped at once).
bool someoneListens(const std::string& path)
{
    sockaddr_un address;
    if (!fillAddress(path, address))
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool listening = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        || errno == EAGAIN;
    close(fd);
    return listening;
}

long processIdOf(const std::string& path)
{
    auto slash = path.rfind('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // strtol stops at the dot, so "nsumwise-412.sock" gives 412. The name must carry the prefix,
    // which ddeSocketFiles has checked.
    return std::strtol(name.c_str() + std::strlen(SOCKET_PREFIX), nullptr, 10);
}

bool newer(const struct timespec& a, const struct timespec& b)
{
    // Nanoseconds count only when the whole seconds are equal.
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

} // namespace

std::optional<std::string> ddeLinkFolder(std::string* reason)
{
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        folder = std::string(runtime) + "/nsumwise";
    else
        folder = "/tmp/nsumwise-" + std::to_string(getuid());
    // An existing folder is no failure, but mkdir did not set its mode or owner, so trustedFolder
    // judges it either way.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (reason)
            *reason = "the link folder " + folder + " cannot be made: " + std::strerror(errno);
        return std::nullopt;
    }
    if (!trustedFolder(folder, reason))
        return std::nullopt;
    return folder;
}

std::string ddeSocketPath(const std::string& folder, long processId)
{
    return folder + "/" + SOCKET_PREFIX + std::to_string(processId) + SOCKET_SUFFIX;
}

std::vector<std::string> ddeSocketFiles(const std::string& folder)
{
    std::vector<std::pair<struct timespec, std::string>> found;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            // rfind at position 0 is a starts-with test. The size test keeps the subtraction after
            // it from wrapping below zero.
            if (name.rfind(SOCKET_PREFIX, 0) != 0 || name.size() <= std::strlen(SOCKET_SUFFIX)
                || name.compare(name.size() - std::strlen(SOCKET_SUFFIX), std::string::npos,
                                SOCKET_SUFFIX) != 0)
                continue;
            std::string path = folder + "/" + name;
            struct stat st {};
            if (isOurSocket(path, &st))
                found.emplace_back(st.st_mtim, path);
        }
        closedir(dir);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        // Equal times fall back to the numeric process id, so 98 comes before 412, where comparing
        // the text would reverse them.
        if (newer(a.first, b.first) || newer(b.first, a.first))
            return newer(a.first, b.first);
        return processIdOf(a.second) < processIdOf(b.second);
    });
    std::vector<std::string> paths;
    for (auto& f : found)
        paths.push_back(f.second);
    return paths;
}

int removeStaleDdeSockets(const std::string& folder)
{
    int removed = 0;
    for (const std::string& path : ddeSocketFiles(folder)) {
        if (!someoneListens(path) && unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

int listenDdeSocket(const std::string& path, std::string* reason)
{
    sockaddr_un address;
    if (!fillAddress(path, address)) {
        if (reason)
            *reason = "the socket name " + path + " is too long";
        return -1;
    }
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        // A file of another type or owner blocks the path just as a live listener does; only this
        // user's dead socket is unlinked.
        if (!isOurSocket(path) || someoneListens(path)) {
            if (reason)
                *reason = path + " is in use";
            return -1;
        }
        unlink(path.c_str());
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        if (reason)
            *reason = std::string("no socket: ") + std::strerror(errno);
        return -1;
    }
    // The socket is made 0600 from the start: nobody else may connect even for a moment.
    mode_t previous = umask(0177);
    int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // The umask belongs to the whole process, so it goes back before the result of bind is
    // examined.
    umask(previous);
    if (bound != 0 || chmod(path.c_str(), 0600) != 0 || listen(fd, 16) != 0) {
        if (reason)
            *reason = "cannot listen on " + path + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

bool ddePeerIsThisUser(int fd)
{
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0
        || size != sizeof credentials)
        return false;
    return credentials.uid == getuid();
}

int acceptDdePeer(int listener)
{
    for (;;) {
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return -1;
        // A refused stranger does not end the loop: the next waiting connection is tried, and -1
        // comes only when accept4 fails.
        if (ddePeerIsThisUser(fd))
            return fd;
        close(fd);
    }
}

int connectDdeSocket(const std::string& path)
{
    sockaddr_un address;
    if (!isOurSocket(path) || !fillAddress(path, address))
        return -1;
    // Non-blocking while it connects: a program whose waiting connections fill its backlog
    // (busy, or stuck) refuses at once instead of holding the caller for as long as it lasts,
    // and is tried again until the bound.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DDE_CONNECT_WAIT_MS);
    while (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // Only a full backlog (EAGAIN) is worth another try; any other error ends the attempt at
        // once.
        if (errno != EAGAIN || std::chrono::steady_clock::now() >= deadline) {
            close(fd);
            return -1;
        }
        // With no descriptors to watch, poll is simply a 10 ms pause between tries.
        poll(nullptr, 0, 10);
    }
    const int flags = fcntl(fd, F_GETFL);
    // The connect is over, so the descriptor turns blocking for the caller. The peer is checked
    // here because only a connected socket can name it.
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || !ddePeerIsThisUser(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

void noteDdeActivation(const std::string& path)
{
    // A null time pointer sets the file's times to the present moment.
    utimensat(AT_FDCWD, path.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
}

bool isMostRecentlyActiveDdeProgram(const std::string& folder, const std::string& ownPath)
{
    // ddeSocketFiles lists the newest first; the first one somebody listens on decides.
    for (const std::string& path : ddeSocketFiles(folder)) {
        // Testing the own path before probing avoids connecting to itself. Newer sockets without a
        // listener are passed over.
        if (path == ownPath)
            return true;
        if (someoneListens(path))
            return false;
    }
    return true;
}

bool writeAllDde(int fd, const char* data, std::size_t size, int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (size > 0) {
        // MSG_DONTWAIT makes even a blocking descriptor report a full buffer, so the deadline
        // holds. MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        // The wait shrinks with the one deadline: of 500 ms with 300 gone, at most 200 remain,
        // however many partial sends succeed.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p {fd, POLLOUT, 0};
        // The result needs no look: the next send reports a broken connection, and the next pass
        // notices that time ran out.
        poll(&p, 1, static_cast<int>(left));
    }
    return true;
}
