// The shared reference count, QueryInterface and owning pointer of our COM objects.
#include <gtest/gtest.h>

#include "com.h"
#include "com/ComObject.h"
#include "com/ComPtr.h"

namespace {

// Exercises the shared COM base through a stream that is also a class factory and whose own
// methods do nothing. This counter goes up in the constructor and down in the destructor, so the
// test can see when the object really ends. References are taken through ComPtr, AddRef and
// QueryInterface, and the count must reach zero when the block closes.
int g_alive = 0;

// A stream answers for its base interface with the derived pointer, and for nothing else.
class CountedStream final
    : public ComObject<ComBases<IStream, IClassFactory>, ComEntry<IStream, &IID_IStream>,
                       ComEntry<IStream, &IID_ISequentialStream>,
                       ComEntry<IClassFactory, &IID_IClassFactory>> {
public:
    CountedStream() { ++g_alive; }

    STDMETHODIMP Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    STDMETHODIMP Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    STDMETHODIMP Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Commit(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Revert() override { return E_NOTIMPL; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }
    STDMETHODIMP CreateInstance(IUnknown*, REFIID, void**) override { return E_NOTIMPL; }
    STDMETHODIMP LockServer(BOOL) override { return E_NOTIMPL; }

private:
    // Private, so outside code cannot delete the object or put it on the stack; it has to end
    // through its reference count.
    ~CountedStream() override { --g_alive; }
};

TEST(ComObject, AnswersItsInterfacesAndEndsWithTheLastReference) {
    {
        ComPtr<CountedStream> object = MakeComObject<CountedStream>();
        ASSERT_TRUE(object);
        IStream* stream = object.Get();
        // The expected addresses are compared exactly. The class factory is a second base with an
        // address of its own, so a plain cast of the object pointer would be the wrong answer for
        // it.
        struct Case {
            const IID* iid;
            void* expected;
        } cases[] = {
            {&IID_IUnknown, static_cast<IUnknown*>(stream)},
            {&IID_IStream, stream},
            {&IID_ISequentialStream, stream},
            {&IID_IClassFactory, static_cast<IClassFactory*>(object.Get())},
            {&IID_ILockBytes, nullptr},
        };
        for (const Case& c : cases) {
            // Starts as a non-null value, so the refused case proves that the pointer was set to
            // null and not just left alone.
            void* answer = reinterpret_cast<void*>(1);
            const HRESULT hr = object->QueryInterface(*c.iid, &answer);
            EXPECT_EQ(answer, c.expected);
            EXPECT_EQ(hr, c.expected != nullptr ? S_OK : E_NOINTERFACE);
            if (answer != nullptr) {
                // Each successful answer added a reference. It must be given back, or the count
                // checked further down would be too high.
                static_cast<IUnknown*>(answer)->Release();
            }
        }
        EXPECT_EQ(object->QueryInterface(IID_IStream, nullptr), E_POINTER);

        // Building from a raw pointer adds a reference, making 2. The move hands that one over
        // without adding another, so the AddRef below returns 3.
        ComPtr<IStream> copy(stream);
        ComPtr<IStream> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(stream->AddRef(), 3u);  // object, moved, and this one
        stream->Release();
        ComPtr<IStream> asked;
        ASSERT_EQ(object->QueryInterface(IID_IStream, asked.PutVoid()), S_OK);
        EXPECT_EQ(asked.Get(), stream);
        EXPECT_EQ(g_alive, 1);
    }
    // The block has closed, so asked, moved and object have all let go.
    EXPECT_EQ(g_alive, 0);
}

}  // namespace
