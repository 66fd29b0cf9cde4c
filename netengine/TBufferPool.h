// The engine's buffer pool: 200 buffers between the receive thread and the owner's thread.
#pragma once

#include "win32/TBuffer.h"
#include "win32/TBufferPoolBase.h"

namespace netcommon {

class TBufferPool : public TBufferPoolBase<TBuffer> {
public:
    TBufferPool(int count, uint32_t bufferSize) : TBufferPoolBase<TBuffer>(count, bufferSize) {}

    // Every get, waiting or later, returns null until ClearStop; puts keep working.
    BOOL SetStop() { return SignalStop(); }
    BOOL ClearStop() { return ClearStopSignal(); }
};

}  // namespace netcommon
