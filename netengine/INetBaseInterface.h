// Reference-counted base shared by the engine object and the parsers that the program registers with it.
// The same declaration is compiled into the engine library and into the program; each side runs these
// inline operations on its own objects.
#pragma once

#include <windows.h>

class INetBaseInterface {
public:
    INetBaseInterface() : refCount(0) {}
    virtual ~INetBaseInterface() = 0;

    virtual LONG AddRef() { return InterlockedIncrement(&refCount); }

    virtual LONG Release() {
        LONG count = InterlockedDecrement(&refCount);
        if (count <= 0) {
            delete this;
        }
        return count;
    }

    // The engine reads this when a parser is registered a second time, so that it never drops the
    // only reference the parser has.
    LONG GetRefCount() const { return InterlockedCompareExchange(const_cast<LONG*>(&refCount), 0, 0); }

protected:
    LONG refCount;
};

inline INetBaseInterface::~INetBaseInterface() {}
