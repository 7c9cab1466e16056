#include "exchange/safesave.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/calculation.h"

namespace {

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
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

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

int replaceFileSafely(const std::string& path, const std::function<int(FileStream&)>& write,
                      int createFailureId, FileFailure& failure)
{
    failure = FileFailure {createFailureId, path, 0};

    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        failure.osError = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
        return 0;
    }
    // Creating over a file the user may not write is refused, as it always was; a rename would
    // otherwise slip past the file's own protection.
    if (path.empty() || (exists && ::access(path.c_str(), W_OK) != 0)) {
        failure.osError = path.empty() ? ENOENT : errno;
        return 0;
    }

    const std::string folder = folderOf(path);
    std::string pattern = folder + "/NSXXXXXX.TMP";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0) {
        failure.osError = errno;
        return 0;
    }
    const std::string temporary(name.data());
    ::fchmod(fd, modeFor(exists ? &existing : nullptr));

    PosixFile file(fd);
    failure.stringId = IDS_WRITE_FAILED;
    const bool written = write(file) == 1;
    const bool complete = written && file.sync();
    const int reason = file.lastError();
    const bool closed = file.close();
    if (!complete || !closed) {
        failure.osError = reason != 0 ? reason : (closed ? EIO : file.lastError());
        ::unlink(temporary.c_str());
        return 0;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        failure.osError = errno;
        ::unlink(temporary.c_str());
        return 0;
    }
    syncFolder(folder);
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
