// Drop targets registered for windows.
#include <gtest/gtest.h>

#include <windows.h>
#include "com.h"

namespace {

// A drop target that counts its references and accepts every drag event without acting on it. The
// test registers it for a real window and follows the count: registration holds one reference,
// refused calls hold none, and revoking gives it back.
class CountingTarget : public IDropTarget {
public:
    // Starts at 1 for the test's own hold. The target lives on the stack, so Release only counts
    // down and must not delete.
    ULONG refs = 1;
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
    STDMETHODIMP DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
    STDMETHODIMP DragLeave() override { return S_OK; }
    STDMETHODIMP Drop(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
};

TEST(DragDrop, OneTargetPerWindowHeldUntilRevoked) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"DropTest";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, L"DropTest", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CountingTarget target;
    EXPECT_EQ(RegisterDragDrop(window, &target), S_OK);
    EXPECT_EQ(target.refs, 2u);
    EXPECT_EQ(ComDropTargetOf(window), &target);
    // The refused second registration must not keep a reference; the count of 1 after the revoke
    // confirms it.
    EXPECT_EQ(RegisterDragDrop(window, &target), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(RegisterDragDrop(nullptr, &target), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RegisterDragDrop(window, nullptr), E_INVALIDARG);
    EXPECT_EQ(RevokeDragDrop(window), S_OK);
    EXPECT_EQ(target.refs, 1u);
    EXPECT_EQ(RevokeDragDrop(window), DRAGDROP_E_NOTREGISTERED);
    // After the revoke the window no longer leads to the target, which is about to go out of
    // scope.
    EXPECT_EQ(ComDropTargetOf(window), nullptr);
    DestroyWindow(window);
    UnregisterClassW(L"DropTest", nullptr);
}

}  // namespace
