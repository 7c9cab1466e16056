// Saving over a calculation never loses it: a save that fails part of the way leaves the old
// file whole under its own name and no temporary file behind.
#include <algorithm>
#include <csignal>
#include <functional>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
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

// A save through a symbolic link writes the file the link names; the link stays a link.
TEST_F(SafeSave, ThroughASymbolicLinkTheLinkStaysAndItsTargetIsSaved)
{
    fs::create_directories(folder / "real");
    const fs::path real = folder / "real" / "loan.nsb";
    Calculation old = scheduleOf(3, 1.0);
    FileFailure failure;
    ASSERT_EQ(saveCalculationFile(old, real, IDS_CREATE_FAILED, failure), 1);
    fs::create_symlink("real/loan.nsb", target);

    Calculation replacement = scheduleOf(9, 2.0);
    ASSERT_EQ(saveCalculationFile(replacement, target, IDS_CREATE_FAILED, failure), 1);
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(fs::read_symlink(target), "real/loan.nsb");
    EXPECT_EQ(fs::file_size(real), 141u + 9 * 56);
    EXPECT_EQ(leftovers(), std::vector<std::string> {"real"});

    // A link to nothing yet: the file it names is made.
    fs::remove(real);
    ASSERT_EQ(saveCalculationFile(replacement, target, IDS_CREATE_FAILED, failure), 1);
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(fs::file_size(real), 141u + 9 * 56);
}

// A file with two names stays one file: both names show the new content.
TEST_F(SafeSave, HardLinksStayOneFile)
{
    Calculation old = scheduleOf(3, 1.0);
    FileFailure failure;
    ASSERT_EQ(saveCalculationFile(old, target, IDS_CREATE_FAILED, failure), 1);
    const fs::path other = folder / "copy.nsb";
    fs::create_hard_link(target, other);

    Calculation replacement = scheduleOf(9, 2.0);
    ASSERT_EQ(saveCalculationFile(replacement, target, IDS_CREATE_FAILED, failure), 1);
    EXPECT_EQ(fs::hard_link_count(target), 2u);
    EXPECT_EQ(contentOf(other), contentOf(target));
    EXPECT_EQ(fs::file_size(other), 141u + 9 * 56);
    EXPECT_EQ(leftovers(), std::vector<std::string> {"copy.nsb"}) << "the backup is gone";

    // A write that fails puts the old content back into both names.
    const auto before = contentOf(target);
    const int result = replaceFileSafely(
        target,
        [&](FileStream& file) {
            FailingAfter failing(file, 200);
            return writeCalculationFile(old, failing);
        },
        IDS_CREATE_FAILED, failure);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(failure.stringId, IDS_WRITE_FAILED);
    EXPECT_EQ(contentOf(target), before);
    EXPECT_EQ(contentOf(other), before);
    EXPECT_EQ(leftovers(), std::vector<std::string> {"copy.nsb"});
}

// The user "nobody" for the cases that need a user other than the file's owner; they run only
// where the test may change users.
constexpr uid_t NOBODY = 65534;

TEST_F(SafeSave, KeepsTheOwnerAndGroupOfTheFileItReplaces)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another user";
    Calculation calc = scheduleOf(5, 1.0);
    FileFailure failure;
    ASSERT_EQ(saveCalculationFile(calc, target, IDS_CREATE_FAILED, failure), 1);
    ASSERT_EQ(::chown(target.c_str(), NOBODY, NOBODY), 0);
    ASSERT_EQ(saveCalculationFile(calc, target, IDS_CREATE_FAILED, failure), 1);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, NOBODY);
    EXPECT_EQ(st.st_gid, NOBODY);
}

// A file the user may write in a folder the user may not: nothing can be created beside it, so
// it is rewritten in place, and a write that fails puts the old content back.
TEST_F(SafeSave, AWritableFileInAFolderThatIsNotIsRewrittenInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to save as another user";
    Calculation old = scheduleOf(3, 1.0);
    FileFailure failure;
    ASSERT_EQ(saveCalculationFile(old, target, IDS_CREATE_FAILED, failure), 1);
    ASSERT_EQ(::chown(target.c_str(), NOBODY, NOBODY), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const auto before = contentOf(target);
    const fs::path state = folder.string() + "-state";
    fs::create_directories(state);
    ASSERT_EQ(::chown(state.c_str(), NOBODY, NOBODY), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0 || ::access(folder.c_str(), W_OK) == 0)
            ::_exit(10);
        FileFailure childFailure;
        // Without a state folder to keep the old content in while the file is rewritten, the
        // save is refused and the file stays as it was.
        ::setenv("XDG_STATE_HOME", "/proc/no-state", 1);
        Calculation unsafe = scheduleOf(9, 2.0);
        if (saveCalculationFile(unsafe, target, IDS_CREATE_FAILED, childFailure) != 0 ||
            childFailure.stringId != IDS_CREATE_FAILED || contentOf(target) != before)
            ::_exit(13);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        Calculation broken = scheduleOf(9, 2.0);
        const int failed = replaceFileSafely(
            target,
            [&](FileStream& file) {
                FailingAfter failing(file, 300);
                return writeCalculationFile(broken, failing);
            },
            IDS_CREATE_FAILED, childFailure);
        if (failed != 0 || childFailure.stringId != IDS_WRITE_FAILED || contentOf(target) != before)
            ::_exit(11);
        Calculation replacement = scheduleOf(9, 2.0);
        ::_exit(saveCalculationFile(replacement, target, IDS_CREATE_FAILED, childFailure) == 1 ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: no other user; 11: the failed write; 12: the save; 13: saved with no copy kept";
    EXPECT_EQ(fs::file_size(target), 141u + 9 * 56);
    EXPECT_TRUE(leftovers().empty());
    fs::remove_all(state);
}

// A save killed while it writes leaves the old file and nothing else: the new file has no name
// until it is complete.
TEST_F(SafeSave, AKilledSaveLeavesNothingBehind)
{
    const int probe = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0)
        GTEST_SKIP() << "this file system has no unnamed files";
    ::close(probe);
    Calculation old = scheduleOf(3, 1.0);
    FileFailure failure;
    ASSERT_EQ(saveCalculationFile(old, target, IDS_CREATE_FAILED, failure), 1);
    const auto before = contentOf(target);

    for (size_t killAfter : {size_t(0), size_t(141), size_t(2000)}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Calculation replacement = scheduleOf(300, 7.0);
            FileFailure childFailure;
            replaceFileSafely(
                target,
                [&](FileStream& file) {
                    FailingAfter budget(file, killAfter);
                    writeCalculationFile(replacement, budget);
                    ::kill(::getpid(), SIGKILL);
                    return 1;
                },
                IDS_CREATE_FAILED, childFailure);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << killAfter;
        EXPECT_EQ(contentOf(target), before) << killAfter;
        EXPECT_TRUE(leftovers().empty()) << killAfter << ": " << leftovers().front();
    }
}

// A name the folder cannot hold fails where the file is made, not as a failed write.
TEST_F(SafeSave, ANameTooLongCannotBeCreated)
{
    Calculation calc = scheduleOf(5, 1.0);
    FileFailure failure;
    const std::string tooLong = (folder / (std::string(300, 'n') + ".nsb")).string();
    EXPECT_EQ(saveCalculationFile(calc, tooLong, IDS_CREATE_FAILED_AS, failure), 0);
    EXPECT_EQ(failure.stringId, IDS_CREATE_FAILED_AS);
    EXPECT_EQ(failure.osError, ENAMETOOLONG);
    EXPECT_EQ(fileFailureText(failure), "Error creating file. Invalid disk or directory chosen:\n" + tooLong);
    EXPECT_TRUE(leftovers().empty());
}


// Stops a save as a kill would, after its k-th step: the save's own steps (the seam in the save
// code) and each write of the new content. The save runs in a child that ends there at once.
constexpr int KILLED = 77;

class KillAfter final : public FileStream {
public:
    KillAfter(FileStream& inner, std::function<void()> step) : inner_(inner), step_(std::move(step)) {}
    size_t read(void* buffer, size_t size) override { return inner_.read(buffer, size); }
    size_t write(const void* data, size_t size) override
    {
        // Half of the bytes land before the kill, as a write cut short leaves them.
        const size_t half = size / 2;
        if (half > 0 && inner_.write(data, half) != half)
            return 0;
        step_();
        const size_t rest = inner_.write(static_cast<const uint8_t*>(data) + half, size - half);
        step_();
        return half + rest;
    }
    bool seek(int64_t offset) override { return inner_.seek(offset); }
    int64_t length() override { return inner_.length(); }

private:
    FileStream& inner_;
    std::function<void()> step_;
};

// Runs in a child: saves replacement to target and ends with KILLED after step k, or 0 when
// the save ran through with fewer steps (1 when it failed).
int saveKilledAfter(int k, const fs::path& target, const Calculation& replacement)
{
    int steps = 0;
    auto step = [&steps, k] {
        if (++steps == k)
            ::_exit(KILLED);
    };
    setSaveStepHook([&step](const char*) { step(); });
    Calculation calc = replacement;
    FileFailure failure;
    const int saved = replaceFileSafely(
        target,
        [&](FileStream& file) {
            KillAfter killing(file, step);
            return writeCalculationFile(calc, killing);
        },
        IDS_CREATE_FAILED, failure);
    return saved == 1 ? 0 : 1;
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    if (fs::exists(folder))
        for (const auto& item : fs::directory_iterator(folder))
            names.push_back(item.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class KilledSave : public SafeSave {
protected:
    void SetUp() override
    {
        SafeSave::SetUp();
        state = folder.string() + "-state";
        fs::remove_all(state);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    }
    void TearDown() override
    {
        ::chmod(folder.c_str(), 0755);
        fs::remove_all(state);
        ::unsetenv("XDG_STATE_HOME");
        SafeSave::TearDown();
    }
    fs::path state;
};

// A file with two names is rewritten in place. Killed at every step of that save, the next open
// gives a whole calculation (the old one, or the new one once it was complete), both names hold
// it, and the copy kept beside the file is gone.
TEST_F(KilledSave, AHardLinkedFileKilledAtEveryStepOpensWhole)
{
    const Calculation old = scheduleOf(3, 1.0);
    const Calculation replacement = scheduleOf(9, 2.0);
    const fs::path other = folder / "copy.nsb";
    int k = 1;
    for (;; ++k) {
        Calculation first = old;
        FileFailure failure;
        fs::remove(target);
        fs::remove(other);
        ASSERT_EQ(saveCalculationFile(first, target, IDS_CREATE_FAILED, failure), 1);
        fs::create_hard_link(target, other);

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(saveKilledAfter(k, target, replacement));
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 1) << "step " << k;

        Calculation opened;
        ASSERT_EQ(openCalculationPath(opened, other, "copy.nsb", failure), 1)
            << "step " << k << ": " << fileFailureText(failure);
        EXPECT_TRUE(opened.state.count == 3 || opened.state.count == 9) << "step " << k;
        EXPECT_EQ(contentOf(target), contentOf(other)) << "step " << k;
        EXPECT_EQ(namesIn(folder), (std::vector<std::string> {"copy.nsb", "loan.nsb"})) << "step " << k;
        if (WEXITSTATUS(status) == 0)
            break;
    }
    EXPECT_GT(k, 6) << "the save has fewer steps than it should";
}

// Opening a file whose rewrite did not finish gives the old calculation back and says so.
TEST_F(KilledSave, TheOpenThatGivesTheCalculationBackSaysSo)
{
    Calculation first = scheduleOf(3, 1.0);
    FileFailure failure;
    ASSERT_EQ(saveCalculationFile(first, target, IDS_CREATE_FAILED, failure), 1);
    const auto before = contentOf(target);
    fs::create_hard_link(target, folder / "copy.nsb");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(saveKilledAfter(4, target, scheduleOf(9, 2.0)));  // emptied, half the header written
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), KILLED);
    ASSERT_LT(fs::file_size(target), 141u) << "the kill came before the file was damaged";

    Calculation opened;
    ASSERT_EQ(openCalculationPath(opened, target, "loan.nsb", failure), 1);
    EXPECT_EQ(failure.stringId, IDS_SAVE_RESTORED);
    EXPECT_EQ(fileFailureText(failure),
              "The last save of this file did not finish. The calculation it held before that save "
              "has been restored:  loan.nsb");
    EXPECT_EQ(opened.state.count, 3);
    EXPECT_EQ(contentOf(target), before);
    // Opened again, there is nothing more to say.
    ASSERT_EQ(openCalculationPath(opened, target, "loan.nsb", failure), 1);
    EXPECT_EQ(failure.stringId, 0);
}

// A writable file in a folder where nothing can be created: the copy goes to the user's state
// folder, made owner-only, and a kill at every step still loses nothing.
TEST_F(KilledSave, AFileInAFolderThatTakesNoCopyKeepsItInTheStateFolder)
{
    const bool root = ::geteuid() == 0;
    const uid_t user = root ? NOBODY : ::geteuid();
    auto becomeUser = [root] {
        if (root && (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0))
            ::_exit(10);
    };
    const Calculation replacement = scheduleOf(9, 2.0);
    int k = 1;
    for (;; ++k) {
        ::chmod(folder.c_str(), 0755);
        Calculation first = scheduleOf(3, 1.0);
        FileFailure failure;
        fs::remove(target);
        ASSERT_EQ(saveCalculationFile(first, target, IDS_CREATE_FAILED, failure), 1);
        ASSERT_EQ(::chown(target.c_str(), user, user), 0);
        ASSERT_EQ(::chmod(folder.c_str(), root ? 0755 : 0555), 0);
        fs::create_directories(state);
        ASSERT_EQ(::chown(state.c_str(), user, user), 0);

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            becomeUser();
            if (::access(folder.c_str(), W_OK) == 0)
                ::_exit(10);
            ::_exit(saveKilledAfter(k, target, replacement));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const int saved = WEXITSTATUS(status);
        ASSERT_TRUE(saved == 0 || saved == KILLED) << "step " << k << ": " << saved;
        if (saved == KILLED && k > 2) {
            struct stat kept {};
            ASSERT_EQ(::stat((state / "nsumwise").c_str(), &kept), 0) << "step " << k;
            EXPECT_EQ(kept.st_mode & 0777, 0700u);
            EXPECT_EQ(namesIn(state / "nsumwise").size(), 1u) << "step " << k;
        }

        const pid_t opener = ::fork();
        ASSERT_GE(opener, 0);
        if (opener == 0) {
            becomeUser();
            Calculation opened;
            FileFailure openFailure;
            if (openCalculationPath(opened, target, "loan.nsb", openFailure) != 1)
                ::_exit(20);
            if (opened.state.count != 3 && opened.state.count != 9)
                ::_exit(21);
            ::_exit(namesIn(state / "nsumwise").empty() ? 0 : 22);
        }
        ASSERT_EQ(::waitpid(opener, &status, 0), opener);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "step " << k << " (20: not opened, 21: wrong, 22: copy left)";
        EXPECT_TRUE(leftovers().empty()) << "step " << k;
        if (saved == 0)
            break;
    }
    EXPECT_GT(k, 6);
}

// A copy is given back only to the file it was made for, and only when it is whole and as
// trusted as the file: changed, another user's, more open than the file, or made for a file
// that has since been replaced, it is left alone and the damaged file is refused as before.
TEST_F(KilledSave, ACopyThatCannotBeTrustedIsNotGivenBack)
{
    enum class Harm { None, Changed, OtherOwner, OpenToAll, FileReplaced };
    for (Harm harm : {Harm::Changed, Harm::OtherOwner, Harm::OpenToAll, Harm::FileReplaced, Harm::None}) {
        const int row = static_cast<int>(harm);
        if (harm == Harm::OtherOwner && ::geteuid() != 0)
            continue;
        fs::remove_all(folder);
        fs::create_directories(folder);
        Calculation first = scheduleOf(3, 1.0);
        FileFailure failure;
        ASSERT_EQ(saveCalculationFile(first, target, IDS_CREATE_FAILED, failure), 1);
        ::chmod(target.c_str(), 0600);
        fs::create_hard_link(target, folder / "copy.nsb");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(saveKilledAfter(4, target, scheduleOf(9, 2.0)));
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(WEXITSTATUS(status), KILLED);
        std::vector<std::string> copies;
        for (const std::string& name : leftovers())
            if (name != "copy.nsb")
                copies.push_back(name);
        ASSERT_EQ(copies.size(), 1u) << row;
        const fs::path copy = folder / copies.front();
        switch (harm) {
        case Harm::Changed: {
            std::fstream f(copy, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(-10, std::ios::end);
            f.put('\x55');
            break;
        }
        case Harm::OtherOwner:
            ASSERT_EQ(::chown(copy.c_str(), NOBODY, NOBODY), 0);
            break;
        case Harm::OpenToAll:
            ASSERT_EQ(::chmod(copy.c_str(), 0666), 0);
            break;
        case Harm::FileReplaced: {
            // The damaged file taken away and another put at its name.
            const auto damaged = contentOf(target);
            fs::remove(folder / "copy.nsb");
            fs::remove(target);
            std::ofstream(target, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()),
                                                           static_cast<std::streamsize>(damaged.size()));
            break;
        }
        case Harm::None:
            break;
        }
        Calculation opened;
        const int loaded = openCalculationPath(opened, target, "loan.nsb", failure);
        EXPECT_EQ(loaded, harm == Harm::None ? 1 : 0) << row;
        if (harm != Harm::None)
            EXPECT_TRUE(fs::exists(copy)) << row;
    }
}

// A save killed between naming its finished file and renaming it over the target leaves a
// temporary: the next open of the file removes it, and so does a save of another file in the
// folder. A file that only looks like one, or one a save still holds, stays.
TEST_F(KilledSave, AStaleTemporaryGoesAtTheNextOpenOrSaveInTheFolder)
{
    const int probe = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0)
        GTEST_SKIP() << "this file system has no unnamed files";
    ::close(probe);
    std::ofstream(folder / "NSABCDEF.TMP") << "someone else's";
    for (bool byOpen : {true, false}) {
        Calculation first = scheduleOf(3, 1.0);
        FileFailure failure;
        ASSERT_EQ(saveCalculationFile(first, target, IDS_CREATE_FAILED, failure), 1);
        const auto before = contentOf(target);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setSaveStepHook([](const char* step) {
                if (std::string(step) == "linked under a temporary name")
                    ::_exit(KILLED);
            });
            Calculation replacement = scheduleOf(9, 2.0);
            FileFailure childFailure;
            saveCalculationFile(replacement, target, IDS_CREATE_FAILED, childFailure);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(WEXITSTATUS(status), KILLED);
        EXPECT_EQ(contentOf(target), before);
        std::vector<std::string> stale;
        for (const std::string& name : leftovers())
            if (name != "NSABCDEF.TMP")
                stale.push_back(name);
        ASSERT_EQ(stale.size(), 1u);
        // A temporary of the same file that a save is still working on.
        const std::string chance = stale.front().substr(6, 2) == "ZZ" ? "YY" : "ZZ";
        const fs::path busy = folder / ("NS" + stale.front().substr(2, 4) + chance + ".TMP");
        fs::copy_file(folder / stale.front(), busy);
        const int holder = ::open(busy.c_str(), O_RDONLY);
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);

        if (byOpen) {
            Calculation opened;
            ASSERT_EQ(openCalculationPath(opened, target, "loan.nsb", failure), 1);
        } else {
            Calculation another = scheduleOf(4, 1.0);
            ASSERT_EQ(saveCalculationFile(another, folder / "other.nsb", IDS_CREATE_FAILED, failure), 1);
            fs::remove(folder / "other.nsb");
        }
        EXPECT_FALSE(fs::exists(folder / stale.front())) << (byOpen ? "open" : "save");
        EXPECT_TRUE(fs::exists(busy));
        EXPECT_TRUE(fs::exists(folder / "NSABCDEF.TMP"));
        ::close(holder);
        fs::remove(busy);
    }
}

}  // namespace
