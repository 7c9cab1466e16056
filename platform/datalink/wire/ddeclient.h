// The client end of the data link: one conversation with a running program, spoken over the
// link's socket without Qt. The command-line client and the tests use it.
//
// initiate() connects to every program listening in the link folder and sends each the
// INITIATE; the first that acknowledges becomes the partner and the other connections are
// dropped. After that each call sends one message and waits for its answer. Messages that
// arrive while a call waits for something else (advise updates during a request) are kept for
// nextData(). A wait runs the idle function, when one is set, every few milliseconds, so a test
// can serve the program in the same thread.
#pragma once

#include "platform/datalink/wire/ddeframe.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

enum class DdeResult {
    Ok,
    Refused,    // a negative acknowledgement
    NoServer,   // no program listens, or none answered the initiate
    Timeout,    // the answer did not come in time
    Broken,     // the connection ended, the program ended the conversation, or it spoke wrongly
};
const char* ddeResultText(DdeResult result);

// A DATA message: the flags word (DDE_FRESPONSE, DDE_FRELEASE, DDE_FACKREQ), the clipboard
// format and the data up to its NUL.
struct DdeData {
    std::string item;
    std::uint16_t flags = 0;
    std::uint16_t format = 0;
    std::string text;
    bool hasData = false;   // false for a notification (the advise asked for no data)
};

class DdeClient {
public:
    explicit DdeClient(std::string folder);
    ~DdeClient();
    DdeClient(const DdeClient&) = delete;
    DdeClient& operator=(const DdeClient&) = delete;

    void setIdle(std::function<void()> idle) { idle_ = std::move(idle); }

    DdeResult initiate(const std::string& service, const std::string& topic, int timeoutMs = 3000);
    bool connected() const { return fd_ >= 0; }
    // The application and topic the partner answered with.
    const std::string& answeredApplication() const { return application_; }
    const std::string& answeredTopic() const { return topic_; }

    // REQUEST: the data of the answer, or Refused for a negative acknowledgement.
    DdeResult request(const std::string& item, DdeData& data, std::uint16_t format = DDE_CF_TEXT,
                      int timeoutMs = 3000);
    // ADVISE with the options word (DDE_FDEFERUPD, DDE_FACKREQ); waits for its acknowledgement.
    DdeResult advise(const std::string& item, std::uint16_t options = 0,
                     std::uint16_t format = DDE_CF_TEXT, int timeoutMs = 3000);
    DdeResult unadvise(const std::string& item, std::uint16_t format = 0, int timeoutMs = 3000);
    DdeResult poke(const std::string& item, const std::string& text, int timeoutMs = 3000);
    // EXECUTE: waits for the acknowledgement (timeoutMs < 0: as long as it takes). clipboard
    // receives the text the program put on its clipboard for the command.
    DdeResult execute(const std::string& command, std::string* clipboard = nullptr,
                      int timeoutMs = 3000);
    // The next DATA message (kept or arriving). With autoAck a message asking for an
    // acknowledgement gets a positive one (a notification of an item advised with
    // DDE_FACKREQ asks by that, having no flags of its own).
    DdeResult nextData(DdeData& data, int timeoutMs, bool autoAck = true);
    // Acknowledges a DATA message by its item.
    bool acknowledge(const std::string& item, bool positive);
    // TERMINATE, waiting for the partner's TERMINATE; the connection is then closed.
    DdeResult terminate(int timeoutMs = 3000);

    // For tests: sends a frame as it is (the sequence number is filled in), and waits for
    // the next frame of any kind.
    bool sendFrame(DdeFrame frame);
    std::optional<DdeFrame> receiveFrame(int timeoutMs);
    std::uint32_t serverWindow() const { return server_; }
    static constexpr std::uint32_t CLIENT_WINDOW = 1;

private:
    bool readInto(int fd, DdeFrameReader& reader, int timeoutMs);
    std::optional<DdeFrame> waitFor(const std::function<bool(const DdeFrame&)>& wanted,
                                    int timeoutMs, DdeResult& failure);
    DdeResult ackResult(const DdeFrame& frame) const;
    // A frame from this client to the conversation's server.
    DdeFrame toServer(DdeKind kind) const;
    // Sends an item's frame and waits for the ACK naming that item.
    DdeResult sendAwaitingItemAck(const DdeFrame& frame, int timeoutMs);
    void closeConnection();

    std::string folder_;
    std::function<void()> idle_;
    int fd_ = -1;
    DdeFrameReader reader_;
    std::uint32_t sequence_ = 1;
    std::uint32_t server_ = 0;
    std::uint32_t nextHandle_ = 1;
    std::string application_;
    std::string topic_;
    std::deque<DdeFrame> kept_;
    std::map<std::string, std::uint16_t> advised_;   // item: the options it was advised with
};
