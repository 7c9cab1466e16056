// What the data link's parts of the layer share and nothing outside platform/ includes.
#pragma once

#include "platform/datalink/ddeshare.h"
#include "platform/types.h"

#include <cstdint>
#include <string>

namespace platform_internal {

// A block that came over a connection remembers it and the sender's number for it, so the
// answer to a command can name the command as its sender knows it.
void setBlockOrigin(HGLOBAL block, const void* connection, std::uint32_t senderHandle);
bool blockOrigin(HGLOBAL block, const void* connection, std::uint32_t* senderHandle);
std::string blockBytes(HGLOBAL block);
HGLOBAL allocBlockWith(const std::string& bytes);
// Frees every block that came over the connection; gives the bytes the connection's blocks
// still hold before that.
std::size_t bytesHeldFor(const void* connection);
void freeBlocksOf(const void* connection);

// Windows on the other end of a connection: PostMessage and SendMessage carry messages to
// them over the link at once.
bool isRemoteWindow(HWND hwnd);
BOOL postToRemote(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace platform_internal
