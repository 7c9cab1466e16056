// The data link in one process: the client end talks over the socket to windows of this
// program, which answer the way a DDE server's windows do. Atoms and blocks change hands as
// the messages say, a closed peer ends its conversations, and hostile peers are cut off while
// the program stays responsive.
#include "support.h"

#include "platform/datalink/ddeshare.h"
#include "platform/datalink/ddetransport.h"
#include "platform/datalink/wire/ddeclient.h"
#include "platform/datalink/wire/ddesocket.h"

#include <QElapsedTimer>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DdeTransportTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        char pattern[] = "/tmp/nsddetXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime_ = pattern;
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        std::string reason;
        ASSERT_TRUE(ddeStartListening(&reason)) << reason;
        blocksBefore_ = liveGlobalBlocks();
    }
    void TearDown() override
    {
        ddeStopListening();
        pumpFor(20);
        PlatformTest::TearDown();
        std::filesystem::remove_all(runtime_);
    }
    void pumpFor(int ms, const std::function<bool()>& done = nullptr)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            pump();
            if (done && done())
                return;
            QTest::qWait(2);
        }
    }
    std::unique_ptr<DdeClient> client()
    {
        auto c = std::make_unique<DdeClient>(*ddeLinkFolder());
        c->setIdle([this] { pump(); });
        return c;
    }
    // A top-level window that answers "SVC" / "TOP" conversations itself.
    HWND server()
    {
        HWND hwnd = topWindow();
        reaction() = [this](HWND self, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
            auto peer = reinterpret_cast<HWND>(wParam);
            WORD low = LOWORD(static_cast<std::uintptr_t>(lParam));
            WORD high = HIWORD(static_cast<std::uintptr_t>(lParam));
            if (message == WM_DDE_INITIATE) {
                handled = true;
                if (atomName(low) == "SVC" && atomName(high) == "TOP")
                    SendMessage(peer, WM_DDE_ACK, reinterpret_cast<WPARAM>(self),
                                MAKELPARAM(GlobalAddAtom("SVC"), GlobalAddAtom("TOP")));
                return 0;
            }
            if (message == WM_DDE_REQUEST) {
                handled = true;
                lastPeer_ = peer;
                std::string item = atomName(high);
                GlobalDeleteAtom(high);
                std::string text = "data of " + item;
                HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 4 + text.size() + 1);
                auto* bytes = static_cast<BYTE*>(GlobalLock(h));
                bytes[1] = (DDE_FRELEASE | DDE_FRESPONSE) >> 8;
                bytes[2] = 1;
                std::memcpy(bytes + 4, text.c_str(), text.size() + 1);
                PostMessage(peer, WM_DDE_DATA, reinterpret_cast<WPARAM>(self),
                            MAKELPARAM(h, GlobalAddAtom(item.c_str())));
                return 0;
            }
            if (message == WM_DDE_EXECUTE) {
                handled = true;
                std::string command(static_cast<const char*>(GlobalLock(high)));
                OpenClipboard(self);
                EmptyClipboard();
                SetClipboardData(CF_TEXT, "ran " + command);
                CloseClipboard();
                PostMessage(peer, WM_DDE_ACK, reinterpret_cast<WPARAM>(self),
                            MAKELPARAM(command == "[GO]" ? 0x8000 : 0, high));
                return 0;
            }
            if (message == WM_DDE_TERMINATE) {
                handled = true;
                PostMessage(peer, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(self), 0);
                return 0;
            }
            return 0;
        };
        return hwnd;
    }
    int rawPeer() { return connectDdeSocket(ddeListeningPath()); }

    std::string runtime_;
    int blocksBefore_ = 0;
    HWND lastPeer_ = nullptr;
};

TEST_F(DdeTransportTest, InitiateIsAnsweredAndTheAnswerTakesTheAtomsAlong)
{
    server();
    auto c = client();
    ASSERT_EQ(c->initiate("SVC", "TOP"), DdeResult::Ok);
    EXPECT_EQ(c->answeredApplication(), "SVC");
    EXPECT_EQ(c->answeredTopic(), "TOP");
    // The answer's atoms went with it; the INITIATE's own atoms were only lent.
    EXPECT_EQ(GlobalFindAtom("SVC"), 0);
    EXPECT_EQ(GlobalFindAtom("TOP"), 0);

    auto other = client();
    EXPECT_EQ(other->initiate("SVC", "ELSE", 300), DdeResult::NoServer);
}

TEST_F(DdeTransportTest, RequestAnswerAndCommandChangeHandsWithoutLeaks)
{
    server();
    auto c = client();
    ASSERT_EQ(c->initiate("SVC", "TOP"), DdeResult::Ok);
    DdeData data;
    ASSERT_EQ(c->request("Schedule", data), DdeResult::Ok);
    EXPECT_EQ(data.text, "data of Schedule");
    EXPECT_EQ(data.format, 1);
    EXPECT_TRUE(data.flags & DDE_FRESPONSE);
    std::string clipboard;
    EXPECT_EQ(c->execute("[GO]", &clipboard), DdeResult::Ok);
    EXPECT_EQ(clipboard, "ran [GO]");
    EXPECT_EQ(c->execute("[STOP]", &clipboard), DdeResult::Refused);
    // The DATA block (fRelease) and the command copies were freed on this side, and no item
    // atom is left over.
    EXPECT_EQ(liveGlobalBlocks(), blocksBefore_);
    EXPECT_EQ(GlobalFindAtom("Schedule"), 0);
    EXPECT_EQ(c->terminate(), DdeResult::Ok);
}

TEST_F(DdeTransportTest, PeerThatGoesAwayEndsItsConversations)
{
    HWND hwnd = server();
    auto c = client();
    ASSERT_EQ(c->initiate("SVC", "TOP"), DdeResult::Ok);
    DdeData data;
    ASSERT_EQ(c->request("S", data), DdeResult::Ok);
    HWND remote = lastPeer_;
    ASSERT_TRUE(IsWindow(remote));
    seen().clear();
    c.reset();
    pumpFor(2000, [] { return !seenOf(WM_DDE_TERMINATE).empty(); });
    auto terminations = seenOf(WM_DDE_TERMINATE);
    ASSERT_EQ(terminations.size(), 1u);
    EXPECT_EQ(terminations[0].hwnd, hwnd);
    EXPECT_EQ(reinterpret_cast<HWND>(terminations[0].wParam), remote);
    EXPECT_FALSE(IsWindow(remote));
    EXPECT_FALSE(PostMessage(remote, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(hwnd), 0));
    EXPECT_EQ(ddeConnectionCount(), 0);
}

struct Hostile {
    const char* name;
    std::string bytes;
};

std::string initiateFrame(std::uint32_t sequence, std::uint32_t from)
{
    DdeFrame f;
    f.kind = DdeKind::Initiate;
    f.sequence = sequence;
    f.from = from;
    f.application = "SVC";
    f.topic = "TOP";
    return encodeDdeFrame(f);
}

TEST_F(DdeTransportTest, HostilePeersAreCutOffAndTheProgramStaysResponsive)
{
    HWND hwnd = server();
    DdeFrame toStranger;
    toStranger.kind = DdeKind::Request;
    toStranger.sequence = 1;
    toStranger.from = 5;
    toStranger.to = 999;   // a window number nobody gave it
    toStranger.item = "S";
    std::string flood;
    for (std::uint32_t i = 1; i <= 200; ++i)
        flood += initiateFrame(i, i);
    const Hostile cases[] = {
        {"garbage", std::string(4096, '\x5A')},
        {"half a frame, then hanging up", initiateFrame(1, 1).substr(0, 15)},
        {"a huge length", std::string("\x01\xE5\x00\x00\x01\x00\x00\x00\xFF\xFF\xFF\x7F", 12)},
        {"a frame out of order", initiateFrame(2, 1)},
        {"a message to a window never given", encodeDdeFrame(toStranger)},
        {"a flood of initiates", flood},
    };
    for (const Hostile& h : cases) {
        SCOPED_TRACE(h.name);
        seen().clear();
        int fd = rawPeer();
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(writeAllDde(fd, h.bytes.data(), h.bytes.size(), 3000));
        if (std::string(h.name).find("hanging up") != std::string::npos)
            shutdown(fd, SHUT_WR);
        pumpFor(3000, [] { return ddeConnectionCount() == 0; });
        EXPECT_EQ(ddeConnectionCount(), 0);
        // The flood got no further than the conversations one peer may open.
        EXPECT_LE(seenOf(WM_DDE_INITIATE).size(), 64u);
        close(fd);
        PostMessage(hwnd, WM_USER + 7, 0, 0);
        pumpFor(200, [] { return !seenOf(WM_USER + 7).empty(); });
        EXPECT_EQ(seenOf(WM_USER + 7).size(), 1u);
    }
    // And an honest client is still served.
    auto c = client();
    EXPECT_EQ(c->initiate("SVC", "TOP"), DdeResult::Ok);
    EXPECT_EQ(liveGlobalBlocks(), blocksBefore_);
}

// Connections that hold a place without using it are closed after the silence limit, so a
// careless client cannot take all 32 places: one that never sends, one that leaves a frame
// half sent, one whose initiate nobody answered. A quiet conversation stays, and so does a
// slow peer that completes a frame within every limit.
TEST_F(DdeTransportTest, IdleConnectionsAreClosedSoTheyCannotLockEveryoneOut)
{
    constexpr int LIMIT_MS = 1000;
    server();
    ddeSetSilenceLimit(LIMIT_MS);
    auto quiet = client();
    ASSERT_EQ(quiet->initiate("SVC", "TOP"), DdeResult::Ok);
    // Each peer is taken in before the next connects: the listener's backlog is short, and a
    // connect to a full backlog would wait for good.
    std::vector<int> peers;
    auto openPeer = [&] {
        const int before = ddeConnectionCount();
        const int fd = rawPeer();
        if (fd >= 0)
            peers.push_back(fd);
        pumpFor(2000, [before] { return ddeConnectionCount() > before; });
        return fd >= 0 && ddeConnectionCount() == before + 1;
    };
    for (int i = 0; i < 28; ++i)
        ASSERT_TRUE(openPeer()) << "peer " << i;
    ASSERT_TRUE(openPeer());
    const std::string half = initiateFrame(1, 1).substr(0, 10);
    ASSERT_TRUE(writeAllDde(peers.back(), half.data(), half.size(), 3000));
    ASSERT_TRUE(openPeer());
    DdeFrame unknown;
    unknown.kind = DdeKind::Initiate;
    unknown.sequence = 1;
    unknown.from = 1;
    unknown.application = "NOBODY";
    unknown.topic = "TOP";
    const std::string unanswered = encodeDdeFrame(unknown);
    ASSERT_TRUE(writeAllDde(peers.back(), unanswered.data(), unanswered.size(), 3000));
    ASSERT_TRUE(openPeer());
    const int slow = peers.back();
    ASSERT_EQ(ddeConnectionCount(), 32);
    auto locked = client();
    EXPECT_NE(locked->initiate("SVC", "TOP", 300), DdeResult::Ok) << "every place is taken";

    // The slow peer sends an unanswered initiate every quarter of the limit, each in two
    // pieces, for three limits in all (a quarter leaves room for a busy machine).
    QElapsedTimer clock;
    clock.start();
    for (std::uint32_t n = 1; clock.elapsed() < 3 * LIMIT_MS; ++n) {
        unknown.sequence = n;
        unknown.from = n;
        const std::string frame = encodeDdeFrame(unknown);
        const std::size_t cut = frame.size() / 2;
        ASSERT_TRUE(writeAllDde(slow, frame.data(), cut, 3000));
        pumpFor(LIMIT_MS / 8);
        ASSERT_TRUE(writeAllDde(slow, frame.data() + cut, frame.size() - cut, 3000));
        pumpFor(LIMIT_MS / 8);
    }
    pumpFor(3000, [] { return ddeConnectionCount() <= 2; });
    EXPECT_EQ(ddeConnectionCount(), 2) << "only the quiet conversation and the slow peer are left";
    char byte = 0;
    EXPECT_EQ(recv(peers.front(), &byte, 1, MSG_DONTWAIT), 0) << "a silent peer was hung up on";

    auto later = client();
    EXPECT_EQ(later->initiate("SVC", "TOP"), DdeResult::Ok) << "a new client gets a place";
    DdeData data;
    EXPECT_EQ(quiet->request("Item", data), DdeResult::Ok) << "the quiet conversation goes on";
    EXPECT_EQ(data.text, "data of Item");
    for (int fd : peers)
        close(fd);
    ddeSetSilenceLimit(0);
}

TEST_F(DdeTransportTest, ActivationDecidesWhichCopyAnswers)
{
    std::string folder = *ddeLinkFolder();
    // Another copy, listening and activated after this one.
    std::string other = ddeSocketPath(folder, 1);
    int fd = listenDdeSocket(other);
    ASSERT_GE(fd, 0);
    struct timespec old[2] = {{1000, 0}, {1000, 0}};
    utimensat(AT_FDCWD, ddeListeningPath().c_str(), old, 0);
    EXPECT_FALSE(ddeIsMostRecentlyActive());
    ddeNoteActivated();
    EXPECT_TRUE(ddeIsMostRecentlyActive());
    // A window of this program getting the focus counts as activation.
    utimensat(AT_FDCWD, ddeListeningPath().c_str(), old, 0);
    noteDdeActivation(other);
    EXPECT_FALSE(ddeIsMostRecentlyActive());
    HWND hwnd = topWindow();
    QWidget* w = widget(hwnd)->window();
    w->activateWindow();
    pumpFor(1000, [] { return ddeIsMostRecentlyActive() == TRUE; });
    EXPECT_TRUE(ddeIsMostRecentlyActive());
    close(fd);
    unlink(other.c_str());
}

} // namespace
