// Streams and byte arrays over global memory blocks.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "com/runtime.h"
#include "com/stream.h"
#include "win32/clipboard.h"

namespace {

// The block and its logical size, shared by a stream and its clones.
struct SharedBlock {
    // Guards the fields below and also the position of each stream sharing the block. The methods
    // here do not lock; their callers do. The mutex is not recursive, so taking it again inside
    // them would hang.
    std::mutex mutex;
    HGLOBAL handle = nullptr;
    // Kept apart from GlobalSize because the allocation can be larger: shrinking through Resize
    // lowers this number and leaves the memory alone.
    ULONGLONG size = 0;
    bool deleteOnRelease = false;

    // Runs when the last stream, clone or byte array sharing the block lets go of it, so closing
    // one clone does not free memory another still uses.
    ~SharedBlock() {
        if (deleteOnRelease && handle != nullptr) {
            GlobalFree(handle);
        }
    }

    // Makes the block at least `wanted` bytes; the new room is zero-filled.
    bool Reserve(ULONGLONG wanted) {
        // Sizes are capped at 32 bits: 0xFFFFFFFF passes this test and one byte more is refused.
        if (wanted > 0xFFFFFFFFull) {
            return false;
        }
        if (wanted <= GlobalSize(handle)) {
            return true;
        }
        // The result goes into a separate variable because a failed reallocation leaves the old
        // block valid; overwriting the handle with null would lose it. On success the handle may
        // be a different one.
        HGLOBAL grown = GlobalReAlloc(handle, static_cast<SIZE_T>(wanted), GMEM_MOVEABLE | GMEM_ZEROINIT);
        if (grown == nullptr) {
            return false;
        }
        handle = grown;
        return true;
    }

    // A read is cut at the logical size: with size 100, asking for 20 bytes at offset 90 gives 10.
    // At or past the end it gives 0 bytes and still S_OK, which is how a reader notices the end.
    HRESULT ReadAt(ULONGLONG offset, void* pv, ULONG cb, ULONG* pcbRead) {
        ULONG n = 0;
        if (offset < size) {
            n = static_cast<ULONG>(std::min<ULONGLONG>(cb, size - offset));
            auto* data = static_cast<const BYTE*>(GlobalLock(handle));
            if (data == nullptr && n > 0) {
                return STG_E_INVALIDFUNCTION;
            }
            if (n > 0) {
                std::memcpy(pv, data + offset, n);
            }
            GlobalUnlock(handle);
        }
        if (pcbRead != nullptr) {
            *pcbRead = n;
        }
        return S_OK;
    }

    HRESULT WriteAt(ULONGLONG offset, const void* pv, ULONG cb, ULONG* pcbWritten) {
        if (pcbWritten != nullptr) {
            *pcbWritten = 0;
        }
        // Returning before Reserve means an empty write beyond the end does not extend the block.
        if (cb == 0) {
            return S_OK;
        }
        if (!Reserve(offset + cb)) {
            return STG_E_MEDIUMFULL;
        }
        // Lock after Reserve, not before: growing may move the memory, and an earlier pointer
        // would be stale.
        auto* data = static_cast<BYTE*>(GlobalLock(handle));
        if (data == nullptr) {
            return STG_E_MEDIUMFULL;
        }
        std::memcpy(data + offset, pv, cb);
        GlobalUnlock(handle);
        // Overwriting inside the data keeps the size, while writing past it extends it: with size
        // 10, 4 bytes at offset 2 leave 10, and 4 bytes at offset 12 make it 16.
        size = std::max<ULONGLONG>(size, offset + cb);
        if (pcbWritten != nullptr) {
            *pcbWritten = cb;
        }
        return S_OK;
    }

    HRESULT Resize(ULONGLONG wanted) {
        if (!Reserve(wanted)) {
            return STG_E_MEDIUMFULL;
        }
        // Reserve zero-fills only newly allocated room. After shrinking from 100 to 40 and growing
        // to 60 nothing is allocated, so bytes 40 to 59 would show their old contents without this
        // clearing.
        if (wanted > size) {
            auto* data = static_cast<BYTE*>(GlobalLock(handle));
            if (data != nullptr) {
                std::memset(data + size, 0, static_cast<size_t>(wanted - size));
                GlobalUnlock(handle);
            }
        }
        size = wanted;
        return S_OK;
    }

    void FillStat(STATSTG* stat, DWORD type) {
        // Clearing first leaves the name null and the supported lock types 0, so a caller has no
        // name string to free and sees that region locks are not offered.
        std::memset(stat, 0, sizeof(*stat));
        stat->type = type;
        stat->cbSize.QuadPart = size;
        stat->grfMode = STGM_READWRITE;
    }
};

// Makes the shared block for a caller's handle, or for a new movable block when there is none.
HRESULT MakeSharedBlock(HGLOBAL hGlobal, BOOL fDeleteOnRelease, std::shared_ptr<SharedBlock>* out) {
    auto block = std::make_shared<SharedBlock>();
    if (hGlobal == nullptr) {
        // Starts empty and gets its memory from Reserve on the first write. If fDeleteOnRelease is
        // FALSE the block outlives the stream, and the caller can fetch it with
        // GetHGlobalFromStream to free it later.
        hGlobal = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 0);
        if (hGlobal == nullptr) {
            return E_OUTOFMEMORY;
        }
        block->size = 0;
    } else {
        // A caller's block counts as fully used, so its present contents are readable at once and
        // writing at offset 0 overwrites them.
        block->size = GlobalSize(hGlobal);
    }
    block->handle = hGlobal;
    block->deleteOnRelease = fDeleteOnRelease != FALSE;
    *out = std::move(block);
    return S_OK;
}

// Adds a private read and write position to a shared block. ISequentialStream is listed against
// the same IStream pointer, which works because IStream derives from it.
class HGlobalStream final
    : public ComObject<IStream, ComEntry<IStream, &IID_IStream>, ComEntry<IStream, &IID_ISequentialStream>> {
public:
    explicit HGlobalStream(std::shared_ptr<SharedBlock> block, ULONGLONG position = 0)
        : block_(std::move(block)), position_(position) {}

    // The handle stays with the block. Growth in Reserve can replace it, so a value fetched before
    // a write may be out of date afterwards.
    HGLOBAL Handle() const { return block_->handle; }

    STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pv == nullptr) {
            return STG_E_INVALIDPOINTER;
        }
        std::lock_guard<std::mutex> lock(block_->mutex);
        ULONG n = 0;
        HRESULT hr = block_->ReadAt(position_, pv, cb, &n);
        // Advances by the bytes actually read, so a short read at the end leaves the position at
        // the end and a failed one does not move it.
        position_ += n;
        if (pcbRead != nullptr) {
            *pcbRead = n;
        }
        return hr;
    }
    STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        if (pv == nullptr) {
            return STG_E_INVALIDPOINTER;
        }
        std::lock_guard<std::mutex> lock(block_->mutex);
        // A local count is used because pcbWritten may be null while the position still has to
        // advance.
        ULONG n = 0;
        HRESULT hr = block_->WriteAt(position_, pv, cb, &n);
        position_ += n;
        if (pcbWritten != nullptr) {
            *pcbWritten = n;
        }
        return hr;
    }
    // The move is signed and relative to the chosen origin: with size 100, STREAM_SEEK_END and -10
    // give 90. A target before the start is refused and the position stays. A target past the end
    // is accepted; reading there gives 0 bytes and writing there grows the block.
    STDMETHODIMP Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override {
        std::lock_guard<std::mutex> lock(block_->mutex);
        LONGLONG base = 0;
        switch (dwOrigin) {
            case STREAM_SEEK_SET:
                break;
            case STREAM_SEEK_CUR:
                base = static_cast<LONGLONG>(position_);
                break;
            case STREAM_SEEK_END:
                base = static_cast<LONGLONG>(block_->size);
                break;
            default:
                return STG_E_INVALIDFUNCTION;
        }
        LONGLONG target = base + dlibMove.QuadPart;
        if (target < 0) {
            return STG_E_INVALIDFUNCTION;
        }
        position_ = static_cast<ULONGLONG>(target);
        if (plibNewPosition != nullptr) {
            plibNewPosition->QuadPart = position_;
        }
        return S_OK;
    }
    // The position is not adjusted, so after shrinking below it reads return 0 bytes until a seek.
    STDMETHODIMP SetSize(ULARGE_INTEGER libNewSize) override {
        std::lock_guard<std::mutex> lock(block_->mutex);
        return block_->Resize(libNewSize.QuadPart);
    }
    // Copies in chunks of up to 8192 bytes from the current position; 20000 bytes take chunks of
    // 8192, 8192 and 3616. No lock is held here, because Read takes it itself and the target may
    // be a clone whose Write needs the same mutex.
    STDMETHODIMP CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                        ULARGE_INTEGER* pcbWritten) override {
        if (pstm == nullptr) {
            return STG_E_INVALIDPOINTER;
        }
        ULONGLONG read = 0;
        ULONGLONG written = 0;
        BYTE chunk[8192];
        HRESULT hr = S_OK;
        while (read < cb.QuadPart) {
            ULONG want = static_cast<ULONG>(std::min<ULONGLONG>(sizeof(chunk), cb.QuadPart - read));
            ULONG got = 0;
            hr = Read(chunk, want, &got);
            // Getting 0 bytes marks the end of the source, so asking for more than remains is not
            // an error; *pcbRead tells the true amount.
            if (FAILED(hr) || got == 0) {
                break;
            }
            read += got;
            ULONG put = 0;
            hr = pstm->Write(chunk, got, &put);
            written += put;
            // A short write ends the copy. The read count then exceeds the written count, and the
            // source position has moved by the larger one.
            if (FAILED(hr) || put < got) {
                break;
            }
        }
        if (pcbRead != nullptr) {
            pcbRead->QuadPart = read;
        }
        if (pcbWritten != nullptr) {
            pcbWritten->QuadPart = written;
        }
        return FAILED(hr) ? hr : S_OK;
    }
    // Writes land in the block immediately, so there is nothing left to commit.
    STDMETHODIMP Commit(DWORD) override { return S_OK; }
    STDMETHODIMP Revert() override { return S_OK; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    STDMETHODIMP Stat(STATSTG* pstatstg, DWORD) override {
        if (pstatstg == nullptr) {
            return STG_E_INVALIDPOINTER;
        }
        std::lock_guard<std::mutex> lock(block_->mutex);
        block_->FillStat(pstatstg, STGTY_STREAM);
        return S_OK;
    }
    // The clone shares the block, not a copy of it: writes and size changes through either are
    // seen by both. It starts at this stream's position, and afterwards the two move
    // independently.
    STDMETHODIMP Clone(IStream** ppstm) override {
        if (ppstm == nullptr) {
            return STG_E_INVALIDPOINTER;
        }
        *ppstm = MakeComObject<HGlobalStream>(block_, position_).Detach();
        return *ppstm != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::shared_ptr<SharedBlock> block_;
    ULONGLONG position_;
};

// The same shared block without a position: each call names its offset, so the work passes
// straight to SharedBlock once the mutex is held.
class HGlobalLockBytes final : public ComObject<ILockBytes, ComEntry<ILockBytes, &IID_ILockBytes>> {
public:
    explicit HGlobalLockBytes(std::shared_ptr<SharedBlock> block) : block_(std::move(block)) {}

    STDMETHODIMP ReadAt(ULARGE_INTEGER ulOffset, void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pv == nullptr) {
            return STG_E_INVALIDPOINTER;
        }
        std::lock_guard<std::mutex> lock(block_->mutex);
        return block_->ReadAt(ulOffset.QuadPart, pv, cb, pcbRead);
    }
    STDMETHODIMP WriteAt(ULARGE_INTEGER ulOffset, const void* pv, ULONG cb, ULONG* pcbWritten) override {
        if (pv == nullptr) {
            return STG_E_INVALIDPOINTER;
        }
        std::lock_guard<std::mutex> lock(block_->mutex);
        return block_->WriteAt(ulOffset.QuadPart, pv, cb, pcbWritten);
    }
    STDMETHODIMP Flush() override { return S_OK; }
    STDMETHODIMP SetSize(ULARGE_INTEGER cb) override {
        // Goes through Resize like the stream's SetSize, so grown bytes read as zero here too.
        std::lock_guard<std::mutex> lock(block_->mutex);
        return block_->Resize(cb.QuadPart);
    }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    STDMETHODIMP Stat(STATSTG* pstatstg, DWORD) override {
        if (pstatstg == nullptr) {
            return STG_E_INVALIDPOINTER;
        }
        std::lock_guard<std::mutex> lock(block_->mutex);
        block_->FillStat(pstatstg, STGTY_LOCKBYTES);
        return S_OK;
    }

private:
    std::shared_ptr<SharedBlock> block_;
};

}  // namespace

namespace {

// Makes an object of type T over the block and hands out its first reference.
template <typename T, typename Interface>
HRESULT MakeOverBlock(HGLOBAL hGlobal, BOOL fDeleteOnRelease, Interface** out) {
    // The out pointer is checked and then cleared before anything can fail, so callers see null on
    // each later error path.
    if (out == nullptr) {
        return E_INVALIDARG;
    }
    *out = nullptr;
    std::shared_ptr<SharedBlock> block;
    HRESULT hr = MakeSharedBlock(hGlobal, fDeleteOnRelease, &block);
    if (FAILED(hr)) {
        return hr;
    }
    *out = MakeComObject<T>(std::move(block)).Detach();
    // Detach passes the object's first reference to the caller, who releases it. The object in
    // turn holds the block through its shared_ptr.
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm) {
    return MakeOverBlock<HGlobalStream>(hGlobal, fDeleteOnRelease, ppstm);
}

// Works just for streams made here: the cast yields null for a null pointer or another IStream
// implementation, and both give E_INVALIDARG. The caller receives the handle without ownership,
// and it is freed with the last sharer if the stream was created to delete it.
HRESULT GetHGlobalFromStream(LPSTREAM pstm, HGLOBAL* phglobal) {
    if (phglobal == nullptr) {
        return E_INVALIDARG;
    }
    *phglobal = nullptr;
    auto* stream = dynamic_cast<HGlobalStream*>(pstm);
    if (stream == nullptr) {
        return E_INVALIDARG;
    }
    *phglobal = stream->Handle();
    return S_OK;
}

HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPLOCKBYTES* pplkbyt) {
    return MakeOverBlock<HGlobalLockBytes>(hGlobal, fDeleteOnRelease, pplkbyt);
}
