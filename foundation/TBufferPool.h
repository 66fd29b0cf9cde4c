// The program's own build of the buffer pool: the request queue between the senders on the UI thread
// and the sender thread (ten buffers, created empty). It behaves exactly as the engine's pool and holds
// the same buffers.
#pragma once

#include "win32/TBuffer.h"
#include "win32/TBufferPoolBase.h"

using TBuffer = netcommon::TBuffer;

class TBufferPool : public netcommon::TBufferPoolBase<TBuffer> {
public:
    TBufferPool(int count, unsigned int bufferSize)
        : netcommon::TBufferPoolBase<TBuffer>(count, bufferSize) {}

    // From then on every waiting and every later get returns null; set before the consumer is joined.
    BOOL SetStopEvent() { return SignalStop(); }
};
