// The engine object as the program sees it: one framed TCP connection with its own receive thread.
#pragma once

#include <winsock2.h>

#include "netengine/INetParser.h"

class INetSocket : public INetBaseInterface {
public:
    // 1 connected and receiving, 0 failed. timeoutMs -1 selects a blocking connect.
    virtual int Connect(const char* host, int port, int timeoutMs) = 0;
    virtual void Disconnect() = 0;
    // Adopts a connected socket. On failure the caller still owns the socket and closes it.
    virtual int Attach(SOCKET socket) = 0;
    // Takes over one reference from the caller with every call.
    virtual int AddParser(INetParser* parser) = 0;
    virtual void RemoveParser(INetParser* parser) = 0;
    // 1 sent, 0 refused (empty or above kMaxCommandBytes) or failed.
    virtual int SendCommand(const char* data, int length) = 0;
};

// The engine's one factory, exported under its name and as ordinal 1.
typedef INetSocket* (*CreateNetSocketProc)();
extern "C" __attribute__((visibility("default"))) INetSocket* CreateNetSocket();
