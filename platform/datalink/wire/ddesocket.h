// Where running programs listen for the data link, and how the two ends find and trust each
// other. Plain POSIX: the command-line client uses it without Qt.
//
// Every running program listens on a Unix stream socket "nsumwise-<process id>.sock" in the
// link folder: "$XDG_RUNTIME_DIR/nsumwise", or "/tmp/nsumwise-<user id>" when that variable is
// unset or not absolute. The folder is made with mode 0700 and used only while it is a real
// folder (not a link) owned by this user that nobody else may enter; each socket is 0600.
// Both ends ask the kernel who the other end is (SO_PEERCRED) and hang up on another user.
//
// A socket file whose program died stays behind; nothing connects to it any more. Such a stale
// socket is removed when a program starts listening and skipped by clients. The socket's
// modification time is the moment its program's main window was last activated.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The link folder, made if missing; nothing and a reason when it cannot be had or trusted.
std::optional<std::string> ddeLinkFolder(std::string* reason = nullptr);

// The socket of the process with that id in the folder.
std::string ddeSocketPath(const std::string& folder, long processId);

// The sockets in the folder that are sockets of this user, newest activation first (not yet
// checked for a listener).
std::vector<std::string> ddeSocketFiles(const std::string& folder);

// Removes the folder's sockets nobody listens on; returns how many went.
int removeStaleDdeSockets(const std::string& folder);

// Listens on path (a stale socket there is replaced; a live one is left alone and the result
// is -1). The descriptor is non-blocking and closed on exec.
int listenDdeSocket(const std::string& path, std::string* reason = nullptr);

// Takes a waiting connection: the descriptor (non-blocking), or -1 when none waits or the peer
// is another user (whose connection is closed at once).
int acceptDdePeer(int listener);

// How long a connection waits for a place in a listener's backlog that is full.
constexpr int DDE_CONNECT_WAIT_MS = 1000;

// Connects to a listening socket and checks the other end is this user. -1 when nobody
// listens there, the peer is someone else, or the listener's backlog stays full for
// DDE_CONNECT_WAIT_MS. The descriptor is blocking.
int connectDdeSocket(const std::string& path);

// Whether the peer on a connected socket runs as this user.
bool ddePeerIsThisUser(int fd);

// Marks this program as the most recently active one (the socket's time becomes now).
void noteDdeActivation(const std::string& path);

// Whether no other live program in the folder was activated after this one (a tie goes to
// the lower process id, so exactly one copy answers).
bool isMostRecentlyActiveDdeProgram(const std::string& folder, const std::string& ownPath);

// Writes all of data, waiting while the socket is full (at most timeoutMs in all for a
// blocking socket). False when the connection broke or the time ran out.
bool writeAllDde(int fd, const char* data, std::size_t size, int timeoutMs);
