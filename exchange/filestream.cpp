#include "exchange/filestream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PosixFile::~PosixFile()
{
    close();
}

bool PosixFile::openForReading(const std::string& path)
{
    close();
    // Not blocking: a named pipe without a writer must not hold the open up.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    // A folder, a device or a pipe opens for reading but is not a file of ours.
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close();
        return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return true;
}

bool PosixFile::sync()
{
    if (fd_ < 0 || ::fsync(fd_) != 0) {
        error_ = fd_ < 0 ? EBADF : errno;
        return false;
    }
    return true;
}

bool PosixFile::close()
{
    if (fd_ < 0)
        return true;
    const int result = ::close(fd_);
    fd_ = -1;
    if (result != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

size_t PosixFile::read(void* buffer, size_t size)
{
    size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < size) {
        const ssize_t n = ::read(fd_, out + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error_ = errno;
            break;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

size_t PosixFile::write(const void* data, size_t size)
{
    size_t done = 0;
    const auto* in = static_cast<const char*>(data);
    while (done < size) {
        const ssize_t n = ::write(fd_, in + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

bool PosixFile::seek(int64_t offset)
{
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        error_ = errno;
        return false;
    }
    return true;
}

int64_t PosixFile::length()
{
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        error_ = errno;
        return -1;
    }
    return static_cast<int64_t>(info.st_size);
}

size_t MemoryFile::read(void* buffer, size_t size)
{
    if (size == 0 || position_ >= bytes_.size())
        return 0;
    const size_t n = std::min(size, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

size_t MemoryFile::write(const void* data, size_t size)
{
    if (size == 0)
        return 0;
    if (position_ + size > bytes_.size())
        bytes_.resize(position_ + size);
    std::memcpy(bytes_.data() + position_, data, size);
    position_ += size;
    return size;
}

bool MemoryFile::seek(int64_t offset)
{
    if (offset < 0)
        return false;
    position_ = static_cast<size_t>(offset);
    return true;
}
