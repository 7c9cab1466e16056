// An open file as the file formats see it: read, write, seek to an offset and ask for the
// length. Each call reports how much it transferred, and a failure never throws. PosixFile is a
// file descriptor of this system; MemoryFile is a byte vector, for reading a file that is
// already in memory (the fuzzers) and for building one (the tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FileStream {
public:
    virtual ~FileStream() = default;

    // Bytes transferred; fewer than asked means the end of the file or a failure.
    virtual size_t read(void* buffer, size_t size) = 0;
    // Bytes transferred; fewer than asked means a failure (a full disk, an I/O error).
    virtual size_t write(const void* data, size_t size) = 0;
    // Moves to a position counted from the start; false when that is impossible.
    virtual bool seek(int64_t offset) = 0;
    // The file's length in bytes; -1 when it cannot be taken.
    virtual int64_t length() = 0;
    // The system's reason for the last failure (an errno value), 0 when none is known.
    virtual int lastError() const { return 0; }
};

class PosixFile final : public FileStream {
public:
    PosixFile() = default;
    explicit PosixFile(int fd) : fd_(fd) {}
    ~PosixFile() override;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    // Opens an existing file for reading; false (and lastError) when it cannot.
    bool openForReading(const std::string& path);
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Flushes the file to the disk; false when the system reports that it could not.
    bool sync();
    // Closes the file; false when closing reported a failure (a write-back that failed).
    bool close();

    size_t read(void* buffer, size_t size) override;
    size_t write(const void* data, size_t size) override;
    bool seek(int64_t offset) override;
    int64_t length() override;
    int lastError() const override { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

class MemoryFile final : public FileStream {
public:
    MemoryFile() = default;
    explicit MemoryFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    MemoryFile(const uint8_t* data, size_t size) : bytes_(data, data + size) {}

    const std::vector<uint8_t>& bytes() const { return bytes_; }

    size_t read(void* buffer, size_t size) override;
    size_t write(const void* data, size_t size) override;
    bool seek(int64_t offset) override;
    int64_t length() override { return static_cast<int64_t>(bytes_.size()); }

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};
