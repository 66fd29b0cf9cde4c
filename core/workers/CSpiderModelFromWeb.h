// The page fetch the stock page asks for ("ze_spiderurl"): one worker per request downloads the page
// and posts 1266 to the main window, which hands the text to the stock page and deletes the worker.
// Any http or https address is fetched, but the page reaches this machine and its network only on the
// web service's own hosts: elsewhere every connection goes to a public address or is not made.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/CThread.h"

class CSpiderModelFromWeb : public CThread {
public:
    static constexpr const wchar_t* kUserAgent = L"Mozilla/5.0";
    // The kinds whose pages are in the system's ANSI code page.
    static constexpr int kAnsiKindA = 4;
    static constexpr int kAnsiKindB = 6;
    // A model page is a few kilobytes; a larger answer is not one.
    static constexpr size_t kMaxPageBytes = 4 * 1024 * 1024;
    // Fetches running at once; a request beyond them is answered with a failure at once.
    static constexpr int kMaxRunning = 4;
    // Failures waiting to be answered; a page that asks faster than the loop answers loses the excess.
    static constexpr int kMaxRefusalsWaiting = 16;

    CSpiderModelFromWeb();
    ~CSpiderModelFromWeb() override;

    // On the UI thread: whether the address is one of the web service's own is settled here.
    void SetRequest(const std::wstring& url, int kind);
    // The window that gets 1266 (the main window).
    void SetResultWindow(HWND window) { m_resultWindow = window; }
    // Read on the UI thread after 1266.
    const std::wstring& GetResult() const { return m_result; }
    int GetKind() const { return m_kind; }
    const std::wstring& GetUrl() const { return m_url; }

    unsigned Run() override;

    // On the UI thread: starts a fetch whose result posts 1266 to the window, or, while kMaxRunning
    // fetch, posts 1266 at once as a failure so that the page still hears back about its request.
    static void Request(const std::wstring& url, int kind, HWND resultWindow);

    // How many fetches run now (made and not yet deleted).
    static int Running();

private:
    std::wstring m_url;
    int m_kind = 0;
    std::wstring m_result;
    HWND m_resultWindow = nullptr;
    bool m_counted = false;
    bool m_serviceHost = false;
};
