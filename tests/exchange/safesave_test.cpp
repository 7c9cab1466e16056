// Saving over a calculation never loses it: a save that fails part of the way leaves the old
// file whole under its own name and no temporary file behind.
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/calculation.h"
#include "exchange/safesave.h"

namespace {

namespace fs = std::filesystem;

Calculation scheduleOf(int n, double payment)
{
    Calculation calc;
    std::strcpy(calc.state.title, "Saved");
    calc.state.startDay = 15, calc.state.startMonth = 1, calc.state.startYear = 1993;
    calc.state.payment = payment;
    calc.state.count = static_cast<int16_t>(n);
    for (int i = 0; i < n; ++i) {
        ScheduleEntry e {};
        e.date = dateToDayNumber(15, 1, 1993) + i;
        e.payment = payment;
        e.flags = ENTRY_PAYMENT;
        calc.store.entries.push_back(e);
    }
    return calc;
}

std::vector<uint8_t> contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Passes writes through to the real file until a number of bytes has gone, then fails as a
// full disk does: part of the last write lands, the rest does not.
class FailingAfter final : public FileStream {
public:
    FailingAfter(FileStream& inner, size_t budget) : inner_(inner), budget_(budget) {}
    size_t read(void* buffer, size_t size) override { return inner_.read(buffer, size); }
    size_t write(const void* data, size_t size) override
    {
        const size_t n = std::min(size, budget_);
        budget_ -= n;
        return n == 0 ? 0 : inner_.write(data, n);
    }
    bool seek(int64_t offset) override { return inner_.seek(offset); }
    int64_t length() override { return inner_.length(); }

private:
    FileStream& inner_;
    size_t budget_;
};

class SafeSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("ns-safesave-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        target = folder / "loan.nsb";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(folder))
            if (item.path() != target)
                names.push_back(item.path().filename());
        return names;
    }

    fs::path folder;
    fs::path target;
};

TEST_F(SafeSave, WritesANewFileThatOpensAgain)
{
    Calculation calc = scheduleOf(40, 250.0);
    FileFailure failure;
    ASSERT_EQ(saveCalculationFile(calc, target, IDS_CREATE_FAILED_AS, failure), 1);
    EXPECT_EQ(failure.stringId, 0);
    EXPECT_EQ(fs::file_size(target), 141u + 40 * 56);
    EXPECT_TRUE(leftovers().empty());

    Calculation opened;
    ASSERT_EQ(openCalculationPath(opened, target, "loan.nsb", failure), 1);
    EXPECT_EQ(opened.state.count, 40);
    EXPECT_EQ(opened.store.entries[39].payment, 250.0);
}

TEST_F(SafeSave, AWriteThatFailsPartWayLeavesTheOldFileWhole)
{
    Calculation old = scheduleOf(30, 100.0);
    FileFailure failure;
    ASSERT_EQ(saveCalculationFile(old, target, IDS_CREATE_FAILED, failure), 1);
    const auto before = contentOf(target);

    Calculation replacement = scheduleOf(300, 999.0);
    const size_t full = 141 + 300 * 56;
    for (size_t budget : {size_t(0), size_t(3), size_t(141), size_t(1000), full - 1, full}) {
        const int result = replaceFileSafely(
            target,
            [&](FileStream& file) {
                FailingAfter failing(file, budget);
                return writeCalculationFile(replacement, failing);
            },
            IDS_CREATE_FAILED, failure);
        // Even the full budget fails: the length is written last, at the start of the file.
        EXPECT_EQ(result, 0) << "budget " << budget;
        EXPECT_EQ(failure.stringId, IDS_WRITE_FAILED);
        EXPECT_NE(failure.osError, 0);
        EXPECT_EQ(fileFailureText(failure), "Error writing file. Check available disk space. ");
        EXPECT_EQ(contentOf(target), before) << "budget " << budget;
        EXPECT_TRUE(leftovers().empty()) << "budget " << budget << ": " << leftovers().front();
    }
    EXPECT_EQ(replaceFileSafely(
                  target,
                  [&](FileStream& file) {
                      FailingAfter roomy(file, full + 4);
                      return writeCalculationFile(replacement, roomy);
                  },
                  IDS_CREATE_FAILED, failure),
              1);
    EXPECT_EQ(fs::file_size(target), full);
}

// A real write failure from the system: the file size limit makes writes past it fail with
// EFBIG, as a full disk fails with ENOSPC. The save runs in a child so that the limit stays
// there.
TEST_F(SafeSave, TheSystemRefusingAWriteLeavesTheOldFileWhole)
{
    Calculation old = scheduleOf(10, 100.0);
    FileFailure failure;
    ASSERT_EQ(saveCalculationFile(old, target, IDS_CREATE_FAILED, failure), 1);
    const auto before = contentOf(target);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Calculation big = scheduleOf(1161, 5.0);
        FileFailure childFailure;
        const int saved = saveCalculationFile(big, target, IDS_CREATE_FAILED, childFailure);
        ::_exit(saved == 0 && childFailure.stringId == IDS_WRITE_FAILED && childFailure.osError == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not report the write failure";
    EXPECT_EQ(contentOf(target), before);
    EXPECT_TRUE(leftovers().empty());
}

// A full disk: a small file system of its own, where the old file and the new one do not both
// fit. Mounting needs the right to mount; without it the case is skipped.
TEST_F(SafeSave, AFullDiskLeavesTheOldFileWhole)
{
    const fs::path disk = folder / "disk";
    fs::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=100k") != 0)
        GTEST_SKIP() << "no right to mount a small file system here";
    const fs::path onDisk = disk / "loan.nsb";
    Calculation old = scheduleOf(700, 100.0);  // 39,341 bytes
    FileFailure failure;
    const int savedOld = saveCalculationFile(old, onDisk, IDS_CREATE_FAILED, failure);
    const auto before = contentOf(onDisk);
    Calculation big = scheduleOf(1161, 5.0);  // 65,157 bytes: both do not fit in 100 KB
    const int savedBig = saveCalculationFile(big, onDisk, IDS_CREATE_FAILED, failure);
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(disk))
        names.push_back(item.path().filename());
    const auto after = contentOf(onDisk);
    ::umount(disk.c_str());

    ASSERT_EQ(savedOld, 1);
    EXPECT_EQ(savedBig, 0);
    EXPECT_EQ(failure.stringId, IDS_WRITE_FAILED);
    EXPECT_EQ(failure.osError, ENOSPC);
    EXPECT_EQ(after, before);
    EXPECT_EQ(names, std::vector<std::string>{"loan.nsb"});
}

TEST_F(SafeSave, ATargetThatCannotBeCreatedNamesThePath)
{
    Calculation calc = scheduleOf(5, 1.0);
    FileFailure failure;
    const std::string nowhere = (folder / "no such folder" / "loan.nsb").string();
    EXPECT_EQ(saveCalculationFile(calc, nowhere, IDS_CREATE_FAILED_AS, failure), 0);
    EXPECT_EQ(failure.osError, ENOENT);
    EXPECT_EQ(fileFailureText(failure),
              "Error creating file. Invalid disk or directory chosen:\n" + nowhere);

    EXPECT_EQ(saveCalculationFile(calc, folder.string(), IDS_CREATE_FAILED, failure), 0);
    EXPECT_EQ(fileFailureText(failure),
              "Failed to save file. Check file's existence and attributes.\n" + folder.string());
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(SafeSave, KeepsThePermissionsOfTheFileItReplaces)
{
    Calculation calc = scheduleOf(5, 1.0);
    FileFailure failure;
    ASSERT_EQ(saveCalculationFile(calc, target, IDS_CREATE_FAILED, failure), 1);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(saveCalculationFile(calc, target, IDS_CREATE_FAILED, failure), 1);
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
