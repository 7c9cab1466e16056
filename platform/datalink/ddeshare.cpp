/*
 * Keeps the process's two tables, counted atoms and numbered memory blocks, in one state object
 * that share() builds on first use. Atoms are reached by number or by name through two maps that
 * have to change together. A block may carry the connection it arrived on, which lets the
 * transport answer, weigh and free blocks by connection. The tables take no lock, so callers have
 * to stay on one thread. The window-extra slots live in the window record instead.
 */
#include "platform/datalink/ddeshare.h"

#include "platform/datalink/ddeinternal.h"
#include "platform/windows/internal.h"

#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

using namespace platform_internal;

namespace {

struct AtomEntry {
    std::string name;
    int references = 0;
};

struct Block {
    std::vector<BYTE> bytes;
    const void* connection = nullptr;
    std::uint32_t senderHandle = 0;
};

struct ShareState {
    std::map<ATOM, AtomEntry> atoms;
    std::unordered_map<std::string, ATOM> atomByName;
    ATOM nextAtom = ATOM_FIRST;
    std::map<HGLOBAL, std::unique_ptr<Block>> blocks;
    HGLOBAL nextBlock = 1;
};

ShareState& share()
{
    static ShareState s;
    return s;
}

Block* findBlock(HGLOBAL h)
{
    auto it = share().blocks.find(h);
    return it == share().blocks.end() ? nullptr : it->second.get();
}

} // namespace

ATOM GlobalAddAtom(const char* name)
{
    if (!name || !*name || std::strlen(name) > 255)
        return 0;
    auto& s = share();
    auto found = s.atomByName.find(name);
    if (found != s.atomByName.end()) {
        ++s.atoms[found->second].references;
        return found->second;
    }
    // The next free number after the last one given, wrapping within the atom range.
    for (unsigned tries = 0; tries <= 0xFFFFu - ATOM_FIRST; ++tries) {
        // The loop's 16,384 tries meet each number from 0xC000 to 0xFFFF once, so a full table
        // falls through to 0. After 0xFFFF is handed out the next try starts at 0xC000.
        ATOM atom = s.nextAtom;
        s.nextAtom = s.nextAtom == 0xFFFF ? ATOM_FIRST : static_cast<ATOM>(s.nextAtom + 1);
        if (s.atoms.count(atom))
            continue;
        s.atoms[atom] = AtomEntry{name, 1};
        s.atomByName[name] = atom;
        return atom;
    }
    return 0;
}

ATOM GlobalFindAtom(const char* name)
{
    if (!name)
        return 0;
    auto found = share().atomByName.find(name);
    return found == share().atomByName.end() ? 0 : found->second;
}

ATOM GlobalDeleteAtom(ATOM atom)
{
    auto& s = share();
    auto it = s.atoms.find(atom);
    if (it == s.atoms.end())
        return atom;
    if (--it->second.references <= 0) {
        // The name index goes first, since its key is read from the entry that the next line
        // destroys.
        s.atomByName.erase(it->second.name);
        s.atoms.erase(it);
    }
    return 0;
}

std::string atomName(ATOM atom)
{
    auto it = share().atoms.find(atom);
    return it == share().atoms.end() ? std::string() : it->second.name;
}

UINT GlobalGetAtomName(ATOM atom, char* buffer, int size)
{
    std::string name = atomName(atom);
    if (!buffer || size <= 0)
        return 0;
    // One byte is kept for the NUL: with size 4, "rownum" gives "row" and a return of 3.
    size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

int globalAtomReferences(ATOM atom)
{
    auto it = share().atoms.find(atom);
    return it == share().atoms.end() ? 0 : it->second.references;
}

HGLOBAL GlobalAlloc(UINT, DWORD bytes)
{
    if (bytes > GLOBAL_BLOCK_LIMIT)
        return 0;
    auto& s = share();
    for (unsigned tries = 0; tries < HGLOBAL_LAST; ++tries) {
        HGLOBAL h = s.nextBlock;
        // Moving the cursor on even when the number is taken is what delays the reuse of freed
        // numbers; after 0xBFFF comes 1, because 0 stands for failure.
        s.nextBlock = s.nextBlock == HGLOBAL_LAST ? 1 : static_cast<HGLOBAL>(s.nextBlock + 1);
        if (s.blocks.count(h))
            continue;
        auto block = std::make_unique<Block>();
        // Zeroed whatever the flags, and not resized later, so pointers from GlobalLock hold until
        // the block is erased.
        block->bytes.assign(bytes, 0);
        s.blocks[h] = std::move(block);
        return h;
    }
    return 0;
}

void* GlobalLock(HGLOBAL h)
{
    Block* b = findBlock(h);
    if (!b)
        return nullptr;
    // A block of no bytes still locks, to a valid address nobody may read.
    static BYTE empty = 0;
    return b->bytes.empty() ? &empty : b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL h) { return findBlock(h) ? TRUE : FALSE; }

HGLOBAL GlobalFree(HGLOBAL h)
{
    return share().blocks.erase(h) ? 0 : h;
}

DWORD GlobalSize(HGLOBAL h)
{
    Block* b = findBlock(h);
    return b ? static_cast<DWORD>(b->bytes.size()) : 0;
}

int liveGlobalBlocks() { return static_cast<int>(share().blocks.size()); }

LONG_PTR GetWindowLongPtr(HWND hwnd, int offset)
{
    // The live check comes before the record is read, and the negative test before the cast to
    // size_t. With 8-byte slots, 16 extra bytes allow offsets 0 to 8; a refused read gives 0, the
    // same as a stored 0.
    if (!isLive(hwnd) || offset < 0
        || static_cast<size_t>(offset) + sizeof(LONG_PTR) > hwnd->extra.size())
        return 0;
    LONG_PTR value = 0;
    std::memcpy(&value, hwnd->extra.data() + offset, sizeof value);
    return value;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int offset, LONG_PTR value)
{
    LONG_PTR previous = GetWindowLongPtr(hwnd, offset);
    if (!isLive(hwnd) || offset < 0
        || static_cast<size_t>(offset) + sizeof(LONG_PTR) > hwnd->extra.size())
        return 0;
    std::memcpy(hwnd->extra.data() + offset, &value, sizeof value);
    return previous;
}

namespace platform_internal {

void setBlockOrigin(HGLOBAL h, const void* connection, std::uint32_t senderHandle)
{
    if (Block* b = findBlock(h)) {
        b->connection = connection;
        b->senderHandle = senderHandle;
    }
}

bool blockOrigin(HGLOBAL h, const void* connection, std::uint32_t* senderHandle)
{
    Block* b = findBlock(h);
    // Locally allocated blocks have a null connection, so they fail this test for a real one, and
    // *senderHandle is then left alone.
    if (!b || b->connection != connection)
        return false;
    *senderHandle = b->senderHandle;
    return true;
}

std::string blockBytes(HGLOBAL h)
{
    Block* b = findBlock(h);
    return b ? std::string(b->bytes.begin(), b->bytes.end()) : std::string();
}

HGLOBAL allocBlockWith(const std::string& bytes)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(bytes.size()));
    if (h && !bytes.empty())
        std::memcpy(findBlock(h)->bytes.data(), bytes.data(), bytes.size());
    return h;
}

std::size_t bytesHeldFor(const void* connection)
{
    std::size_t total = 0;
    for (auto& [h, b] : share().blocks)
        if (b->connection == connection)
            total += b->bytes.size();
    return total;
}

// Matches by address alone. It has to run before the connection object is destroyed, and a null
// argument would match the blocks this program allocated itself.
void freeBlocksOf(const void* connection)
{
    std::erase_if(share().blocks, [connection](const auto& entry) {
        return entry.second->connection == connection;
    });
}

} // namespace platform_internal
