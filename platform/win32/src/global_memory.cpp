// Global memory blocks. Every live block is registered so that a stale or foreign handle is refused
// the way Windows refuses it (ERROR_INVALID_HANDLE) instead of being dereferenced.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "win32/clipboard.h"

namespace {

struct Block {
    void* data = nullptr;
    SIZE_T size = 0;
    UINT flags = 0;
    UINT locks = 0;
};

std::mutex g_mutex;
// Keyed by handle; a fixed block's handle is its data pointer, a movable block's handle is the Block.
std::unordered_map<HGLOBAL, Block*> g_blocks;

// With g_mutex held. A handle that names no live block sets ERROR_INVALID_HANDLE.
Block* FindLocked(HGLOBAL handle) {
    auto it = g_blocks.find(handle);
    if (it == g_blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    // A zero-byte block still gets storage so that its handle stays distinct and lockable.
    void* data =
        (uFlags & GMEM_ZEROINIT) ? std::calloc(1, dwBytes ? dwBytes : 1) : std::malloc(dwBytes ? dwBytes : 1);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    Block* block = new Block{data, dwBytes, uFlags & (GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_SHARE), 0};
    HGLOBAL handle = (uFlags & GMEM_MOVEABLE) ? static_cast<HGLOBAL>(block) : static_cast<HGLOBAL>(data);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_blocks[handle] = block;
    return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Block* block = FindLocked(hMem);
    if (!block) {
        return NULL;
    }
    if (uFlags & GMEM_MODIFY) {
        return hMem;
    }
    bool movable = (block->flags & GMEM_MOVEABLE) != 0;
    // A fixed block would have to change its handle; like Windows, refuse unless it may move.
    if (!movable && !(uFlags & GMEM_MOVEABLE) && dwBytes > block->size) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    void* data = std::realloc(block->data, dwBytes ? dwBytes : 1);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    if ((uFlags & GMEM_ZEROINIT) && dwBytes > block->size) {
        std::memset(static_cast<char*>(data) + block->size, 0, dwBytes - block->size);
    }
    block->size = dwBytes;
    if (movable) {
        block->data = data;
        return hMem;
    }
    g_blocks.erase(hMem);
    block->data = data;
    g_blocks[static_cast<HGLOBAL>(data)] = block;
    return static_cast<HGLOBAL>(data);
}

LPVOID GlobalLock(HGLOBAL hMem) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Block* block = FindLocked(hMem);
    if (!block) {
        return NULL;
    }
    if (block->flags & GMEM_MOVEABLE) {
        ++block->locks;
    }
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Block* block = FindLocked(hMem);
    if (!block) {
        return FALSE;
    }
    if (block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    --block->locks;
    SetLastError(NO_ERROR);
    return block->locks != 0;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Block* block = FindLocked(hMem);
    if (!block) {
        return 0;
    }
    return block->size;
}

UINT GlobalFlags(HGLOBAL hMem) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Block* block = FindLocked(hMem);
    if (!block) {
        return GMEM_INVALID_HANDLE;
    }
    return (block->flags & (GMEM_DISCARDABLE | GMEM_SHARE)) | (block->locks & GMEM_LOCKCOUNT);
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const auto& entry : g_blocks) {
        if (entry.second->data == pMem) {
            return entry.first;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return NULL;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
    if (!hMem) {
        return NULL;
    }
    Block* block = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        block = FindLocked(hMem);
        if (!block) {
            return hMem;
        }
        g_blocks.erase(hMem);
    }
    std::free(block->data);
    delete block;
    return NULL;
}
