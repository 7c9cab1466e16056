// The link folder and its sockets: private to the user, stale sockets cleaned up, and the
// most recently activated program found.
#include "platform/datalink/wire/ddesocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class LinkFolder : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/nsddeXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime_ = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old)
            saved_ = old;
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    void TearDown() override
    {
        for (int fd : open_)
            close(fd);
        if (saved_)
            setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(runtime_);
    }
    int keep(int fd)
    {
        if (fd >= 0)
            open_.push_back(fd);
        return fd;
    }
    static mode_t modeOf(const std::string& path)
    {
        struct stat st {};
        lstat(path.c_str(), &st);
        return st.st_mode & 0777;
    }
    // A socket file nobody listens on, as a program that died leaves it.
    static void leaveStaleSocket(const std::string& path)
    {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }

    std::string runtime_;
    std::optional<std::string> saved_;
    std::vector<int> open_;
};

TEST_F(LinkFolder, FolderAndSocketArePrivate)
{
    std::optional<std::string> folder = ddeLinkFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, runtime_ + "/nsumwise");
    EXPECT_EQ(modeOf(*folder), 0700u);
    std::string path = ddeSocketPath(*folder, 4242);
    ASSERT_GE(keep(listenDdeSocket(path)), 0);
    EXPECT_EQ(modeOf(path), 0600u);
    int client = keep(connectDdeSocket(path));
    ASSERT_GE(client, 0);
    EXPECT_TRUE(ddePeerIsThisUser(client));
}

// A program that takes in no connection (stuck, or busy for long) fills its backlog; a client
// is then refused within the bound instead of waiting for as long as the program is stuck.
TEST_F(LinkFolder, AFullBacklogRefusesWithinTheBound)
{
    std::string path = ddeSocketPath(*ddeLinkFolder(), 4343);
    const int listener = listenDdeSocket(path);
    ASSERT_GE(listener, 0);
    auto connects = std::async(std::launch::async, [&] {
        std::vector<int> taken;
        for (int i = 0; i < 64; ++i) {
            const int fd = connectDdeSocket(path);
            if (fd < 0)
                break;
            taken.push_back(fd);
        }
        return taken;
    });
    if (connects.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        close(listener);   // wakes a connect that waits for a place
        ADD_FAILURE() << "a connect waited without a bound for the full backlog";
        for (int fd : connects.get())
            keep(fd);
        return;
    }
    const std::vector<int> taken = connects.get();
    for (int fd : taken)
        keep(fd);
    EXPECT_GE(taken.size(), 1u) << "connections are taken while the backlog has room";
    EXPECT_LT(taken.size(), 64u) << "the full backlog refused the next one";
    // Once the program takes one in, the next client gets its place.
    const int peer = acceptDdePeer(listener);
    EXPECT_GE(peer, 0);
    keep(peer);
    EXPECT_GE(keep(connectDdeSocket(path)), 0);
    keep(listener);
}

TEST_F(LinkFolder, FolderOthersMayEnterIsNotUsed)
{
    std::string folder = runtime_ + "/nsumwise";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    chmod(folder.c_str(), 0755);
    std::string reason;
    EXPECT_FALSE(ddeLinkFolder(&reason));
    EXPECT_NE(reason.find("not a private folder"), std::string::npos) << reason;
}

TEST_F(LinkFolder, LinkInPlaceOfTheFolderIsNotFollowed)
{
    fs::create_directory(runtime_ + "/elsewhere");
    chmod((runtime_ + "/elsewhere").c_str(), 0700);
    fs::create_directory_symlink(runtime_ + "/elsewhere", runtime_ + "/nsumwise");
    std::string reason;
    EXPECT_FALSE(ddeLinkFolder(&reason));
    EXPECT_NE(reason.find("is a symbolic link"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("0700"), std::string::npos) << "the mode is not what is wrong";
}

TEST_F(LinkFolder, StaleSocketsAreRemovedAndLiveOnesKept)
{
    std::string folder = *ddeLinkFolder();
    std::string stale = ddeSocketPath(folder, 11);
    std::string live = ddeSocketPath(folder, 12);
    leaveStaleSocket(stale);
    ASSERT_GE(keep(listenDdeSocket(live)), 0);
    EXPECT_EQ(connectDdeSocket(stale), -1);
    EXPECT_EQ(removeStaleDdeSockets(folder), 1);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    // Listening where a stale socket lies replaces it; where a live one listens, refuses.
    leaveStaleSocket(stale);
    EXPECT_GE(keep(listenDdeSocket(stale)), 0);
    std::string reason;
    EXPECT_EQ(listenDdeSocket(live, &reason), -1);
    EXPECT_NE(reason.find("in use"), std::string::npos);
}

TEST_F(LinkFolder, MostRecentlyActivatedLiveProgramIsTheOne)
{
    std::string folder = *ddeLinkFolder();
    std::string first = ddeSocketPath(folder, 21);
    std::string second = ddeSocketPath(folder, 22);
    std::string dead = ddeSocketPath(folder, 23);
    ASSERT_GE(keep(listenDdeSocket(first)), 0);
    ASSERT_GE(keep(listenDdeSocket(second)), 0);
    leaveStaleSocket(dead);
    struct timespec older[2] = {{1000, 0}, {1000, 0}};
    utimensat(AT_FDCWD, first.c_str(), older, AT_SYMLINK_NOFOLLOW);
    utimensat(AT_FDCWD, second.c_str(), older, AT_SYMLINK_NOFOLLOW);
    noteDdeActivation(second);
    noteDdeActivation(dead);   // a dead program's time never wins
    EXPECT_TRUE(isMostRecentlyActiveDdeProgram(folder, second));
    EXPECT_FALSE(isMostRecentlyActiveDdeProgram(folder, first));
    noteDdeActivation(first);
    EXPECT_TRUE(isMostRecentlyActiveDdeProgram(folder, first));
    EXPECT_FALSE(isMostRecentlyActiveDdeProgram(folder, second));
    // The same moment: the lower process id answers, so exactly one does.
    utimensat(AT_FDCWD, first.c_str(), older, AT_SYMLINK_NOFOLLOW);
    utimensat(AT_FDCWD, second.c_str(), older, AT_SYMLINK_NOFOLLOW);
    utimensat(AT_FDCWD, dead.c_str(), older, AT_SYMLINK_NOFOLLOW);
    EXPECT_TRUE(isMostRecentlyActiveDdeProgram(folder, first));
    EXPECT_FALSE(isMostRecentlyActiveDdeProgram(folder, second));
}

TEST_F(LinkFolder, NobodyListeningMeansNoConnection)
{
    std::string folder = *ddeLinkFolder();
    EXPECT_EQ(connectDdeSocket(ddeSocketPath(folder, 99)), -1);
    // A plain file named like a socket is not connected to.
    std::string fake = ddeSocketPath(folder, 98);
    FILE* f = std::fopen(fake.c_str(), "w");
    std::fclose(f);
    EXPECT_EQ(connectDdeSocket(fake), -1);
    EXPECT_TRUE(ddeSocketFiles(folder).empty());
}

} // namespace
