// The reference count and QueryInterface of our COM objects, from the list of interfaces they answer.
// A new object has no reference: whoever creates it takes the first (MakeComObject in ComPtr.h).
#pragma once

#include <atomic>

#include "com/unknown.h"

// One interface an object answers for: the identifier asked for, and the base its pointer is taken from
// (a base interface such as ISequentialStream is answered with the derived one, IStream).
template <class Interface, const IID* Iid>
struct ComEntry {
    using Type = Interface;
    static constexpr const IID* iid = Iid;
};

// Several interfaces implemented by one object.
template <class... Interfaces>
struct ComBases : public Interfaces... {};

// Bases is the one interface the object implements, or a ComBases of several; IUnknown is answered
// through the first entry.
template <class Bases, class First, class... Entries>
class ComObject : public Bases {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (ppv == nullptr) {
            return E_POINTER;
        }
        *ppv = nullptr;
        if (IsEqualIID(riid, IID_IUnknown)) {
            *ppv = static_cast<IUnknown*>(static_cast<typename First::Type*>(this));
        } else {
            Answer<First>(riid, ppv) || (Answer<Entries>(riid, ppv) || ...);
        }
        if (*ppv == nullptr) {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override {
        const ULONG count = ++refs_;
        CountChanged(count);
        return count;
    }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --refs_;
        CountChanged(left);
        if (left == 0) {
            delete this;
        }
        return left;
    }

    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

protected:
    ComObject() = default;
    // Objects end only through Release.
    virtual ~ComObject() = default;
    // A snapshot of the count, for an object that acts differently while only its own helpers hold it.
    ULONG ReferenceCount() const { return refs_.load(); }
    // Told every new count, for an object that traces it.
    virtual void CountChanged(ULONG /*count*/) {}

private:
    template <class Entry>
    bool Answer(REFIID riid, void** ppv) {
        if (!IsEqualIID(riid, *Entry::iid)) {
            return false;
        }
        *ppv = static_cast<typename Entry::Type*>(this);
        return true;
    }

    std::atomic<ULONG> refs_{0};
};
