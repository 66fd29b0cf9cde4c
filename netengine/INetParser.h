// A receiver of the engine's frames, errors and close notices. The program implements it; the engine
// calls it on the thread that attached the connection, holding its parser-list lock.
#pragma once

#include "netengine/INetBaseInterface.h"

class INetParser : public INetBaseInterface {
public:
    // Non-zero when the parser has handled the frame; later parsers then do not see it.
    virtual int OnRecv(const char* data, int len) = 0;
    // code: a socket error code or one of the framing codes; the second value is always 0.
    virtual int OnError(int code, int reserved) = 0;
    virtual int OnClose() = 0;
};
