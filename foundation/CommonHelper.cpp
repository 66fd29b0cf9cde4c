/*
 * Gathers small services: trimming and searching text, checking input, choosing icons and fonts,
 * filling the clipboard, and opening links, mail, files and programs. The text functions and
 * checks keep no state. The QQ chat prefix and the flag that the shell has allowed it are shared
 * under g_settingsMutex, and the random generator has a lock of its own. Links, mail and chats go
 * through OpenInShell, which reports nothing back, while the functions for files ask the user
 * before a program is opened and show message boxes for failures.
 */
#include "foundation/CommonHelper.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <random>

#include "foundation/CMessageBoxEx.h"
#include "foundation/FileHelper.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "win32/guid.h"

namespace {

// The full-width space used in Chinese text, which a test for L' ' does not match.
constexpr wchar_t kIdeographicSpace = 0x3000;
constexpr size_t kMinPasswordLength = 6;
constexpr size_t kMaxPasswordLength = 32;
constexpr size_t kMinEmailLength = 5;
constexpr int kMaxDotsAfterAt = 3;
constexpr size_t kMinPhoneLength = 6;
constexpr int kRandomMax = 32767;
const wchar_t kQQChatSuffix[] = L"&Site=&menu=yes";
const wchar_t kDefaultQQChatPrefix[] = L"qqchat://message/?uin=";

// Guards the two variables below. They belong together: the flag speaks of the present prefix
// only.
std::mutex g_settingsMutex;
std::wstring g_qqChatPrefix = kDefaultQQChatPrefix;
bool g_qqChatPrefixAllowed = false;

// These tests compare ranges directly instead of calling isalpha and its kin, so the locale has no
// say, and a negative char from multibyte text is simply refused, where the library functions
// would be undefined.
bool IsAsciiLower(char ch) {
    return ch >= 'a' && ch <= 'z';
}
bool IsAsciiLetter(char ch) {
    return IsAsciiLower(ch) || (ch >= 'A' && ch <= 'Z');
}
bool IsAsciiDigit(char ch) {
    return ch >= '0' && ch <= '9';
}
bool IsAsciiAlnum(char ch) {
    return IsAsciiLetter(ch) || IsAsciiDigit(ch);
}

// True for an empty text, so a caller that needs content must test the length itself: IsAllDigits
// accepts "", while IsValidPhoneText checks its minimum first.
template <typename Accept>
bool AllOf(const std::string& text, Accept accept) {
    for (char ch : text) {
        if (!accept(ch)) {
            return false;
        }
    }
    return true;
}

void OpenInShell(const std::wstring& target) {
    // The result is dropped, so callers cannot tell whether anything was opened.
    ShellExecuteW(NULL, L"open", target.c_str(), NULL, NULL, SW_SHOWNORMAL);
}

}  // namespace

bool PlayNotifySound(int kind) {
    // Stays in force for any kind other than the two tested below.
    const wchar_t* name = L"sound/online.wav";
    if (kind == kSoundMessage) {
        name = L"sound/MSG.WAV";
    } else if (kind == kSoundCall) {
        name = L"sound/call.wav";
    }
    std::wstring path = GetModuleDir() + name;
    // SND_ASYNC returns while the sound is still playing, so true means that it was started, not
    // that it was heard to the end.
    return PlaySoundW(path.c_str(), NULL, SND_FILENAME | SND_ASYNC) != FALSE;
}

bool CopyTextToClipboard(const std::wstring& text, HWND owner) {
    // CF_TEXT is ANSI text ending in a null, hence the conversion and the extra byte in both the
    // allocation and the copy.
    std::string ansi = WideToAnsiString(text.c_str());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, ansi.size() + 1);
    if (block) {
        if (void* data = GlobalLock(block)) {
            std::memcpy(data, ansi.c_str(), ansi.size() + 1);
            GlobalUnlock(block);
        }
    }
    if (!OpenClipboard(owner)) {
        // The block was never handed over, so it is still ours to free.
        GlobalFree(block);
        return true;
    }
    EmptyClipboard();
    // A successful SetClipboardData hands the block to the system, which then owns it; freeing it
    // here is right only after a failure.
    if (block && !SetClipboardData(CF_TEXT, block)) {
        GlobalFree(block);
    }
    CloseClipboard();
    return true;
}

std::wstring TrimSpaces(const wchar_t* text) {
    if (!text) {
        return std::wstring();
    }
    std::wstring out(text);
    auto trimBack = [&out](wchar_t space) {
        size_t keep = out.size();
        while (keep > 0 && out[keep - 1] == space) {
            --keep;
        }
        out.erase(keep);
    };
    auto trimFront = [&out](wchar_t space) {
        size_t skip = 0;
        while (skip < out.size() && out[skip] == space) {
            ++skip;
        }
        out.erase(0, skip);
    };
    // Each pass strips one kind of space, so the order decides what happens to mixed runs. An
    // ideographic space followed by a plain one at the end loses both; the other way round, the
    // plain one stays. The front passes run in the opposite order, so there too a plain space next
    // to the text goes along with ideographic ones outside it.
    trimBack(L' ');
    trimBack(kIdeographicSpace);
    trimFront(kIdeographicSpace);
    trimFront(L' ');
    return out;
}

void ReplaceAllW(std::wstring& text, const std::wstring& what, const std::wstring& with) {
    // An empty search text is found at every position, so the loop below would never end.
    if (what.empty()) {
        return;
    }
    for (size_t pos = text.find(what); pos != std::wstring::npos; pos = text.find(what, pos)) {
        text.replace(pos, what.size(), with);
        // Goes on behind the inserted text, so a replacement that contains the search text is not
        // replaced again: "a" by "aa" turns "aba" into "aabaa" and stops.
        pos += with.size();
    }
}

void ReplaceAllCStr(std::wstring& text, const wchar_t* what, const wchar_t* with) {
    if (what && with) {
        ReplaceAllW(text, what, with);
    }
}

std::wstring TextBetween(const wchar_t* text, const wchar_t* startMarker, const wchar_t* endMarker) {
    if (!text || !startMarker || !endMarker) {
        return std::wstring();
    }
    std::wstring haystack(text);
    size_t start = haystack.find(startMarker);
    if (start == std::wstring::npos) {
        return std::wstring();
    }
    start += std::wcslen(startMarker);
    // Searching from behind the start marker lets both markers be the same: "a|b|c" with "|" twice
    // gives "b". A missing marker and nothing between the two both come back as the empty text.
    size_t end = haystack.find(endMarker, start);
    if (end == std::wstring::npos) {
        return std::wstring();
    }
    return haystack.substr(start, end - start);
}

int IntBetween(const wchar_t* text, const wchar_t* startMarker, const wchar_t* endMarker, int defaultValue) {
    std::wstring between = TextBetween(text, startMarker, endMarker);
    // IsDigitsW accepts an empty text, hence the separate test. A sign or a space is not a digit,
    // so "-5" and " 5" both give defaultValue.
    if (between.empty() || !IsDigitsW(between.c_str())) {
        return defaultValue;
    }
    // The 32-bit conversion of the system saturates; keep that result for long digit runs.
    long value = std::wcstol(between.c_str(), nullptr, 10);
    // Digits alone cannot make a negative number, so only the upper end needs clamping.
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

bool IsDigitsW(const wchar_t* text) {
    if (!text) {
        return false;
    }
    for (const wchar_t* p = text; *p; ++p) {
        if (*p < L'0' || *p > L'9') {
            return false;
        }
    }
    return true;
}

std::wstring IntToWString(int value) {
    return std::to_wstring(value);
}

bool IsValidUserName(const std::string& text) {
    return AllOf(text,
                 [](char ch) { return ch == '_' || ch == '-' || IsAsciiLower(ch) || IsAsciiDigit(ch); });
}

bool IsAllDigits(const std::string& text) {
    return AllOf(text, IsAsciiDigit);
}

bool IsDigitsAndDots(const std::string& text) {
    return AllOf(text, [](char ch) { return IsAsciiDigit(ch) || ch == '.'; });
}

bool IsValidPassword(const std::string& text) {
    // Static, so that the lambda below can use it without a capture.
    static const char kMarks[] = "~!@#$%^&*()_+";
    // strchr also finds the null that ends kMarks, so without the test for '\0' a null character
    // inside the text would pass as a mark.
    return text.size() >= kMinPasswordLength && text.size() <= kMaxPasswordLength &&
           AllOf(text, [](char ch) { return IsAsciiAlnum(ch) || (ch != '\0' && std::strchr(kMarks, ch)); });
}

bool IsEmailAddress(const std::string& text) {
    if (text.size() < kMinEmailLength || !IsAsciiAlnum(text[0])) {
        return false;
    }
    int ats = 0;
    int dotsAfterAt = 0;
    // Starts at 1 because the first character was checked above; being a letter or digit, it
    // cannot be the '@'.
    for (size_t i = 1; i < text.size(); ++i) {
        char ch = text[i];
        if (!(IsAsciiAlnum(ch) || ch == '_' || ch == '-' || ch == '.' || ch == '@')) {
            return false;
        }
        if (ch == '@') {
            ++ats;
        } else if (ch == '.' && ats > 0) {
            ++dotsAfterAt;
        }
    }
    return ats == 1 && dotsAfterAt >= 1 && dotsAfterAt <= kMaxDotsAfterAt && text.back() != '.' &&
           text.find("@.") == std::string::npos && text.find(".@") == std::string::npos;
}

bool IsValidPhoneText(const std::string& text) {
    return text.size() >= kMinPhoneLength && AllOf(text, [](char ch) {
               return IsAsciiAlnum(ch) || ch == '_' || ch == '-' || ch == '.' || ch == '@';
           });
}

std::wstring GetStateIconName(unsigned deskState, int mobileState, int sex) {
    const bool woman = sex != 0;
    switch (deskState) {
        case 0:
            return woman ? L"women_online.png" : L"man_online.png";
        case 1:
            return woman ? L"women_leave.png" : L"man_leave.png";
        case 2:
            return woman ? L"women_busy.png" : L"man_busy.png";
        case 3:
            // In desk state 3 the mobile state decides: 3 there as well gives the offline icon,
            // any other value the phone icon.
            if (mobileState == 3) {
                return woman ? L"women_offline.png" : L"man_offline.png";
            }
            return woman ? L"women_phone.png" : L"man_phone.png";
        default:
            return woman ? L"women_no_interrupt.png" : L"men_no_interrupt.png";
    }
}

std::wstring GetWebStateIconName(int state) {
    // Only on line and off line are shown; any other state counts as on line.
    return state == 3 ? L"web_offline.png" : L"web_online.png";
}

std::wstring FontFaceName(int index) {
    switch (index) {
        case 1:
            return L"黑体";
        case 2:
            return L"微软雅黑";
        case 3:
            return L"楷体";
        case 4:
            return L"隶书";
        // Covers 0 and every index outside 1 to 4, so a usable face name always results.
        default:
            return L"宋体";
    }
}

std::string NewGuidString() {
    GUID guid;
    if (CoCreateGuid(&guid) != S_OK) {
        return std::string();
    }
    // The text below takes 36 characters, hyphens included and without braces, plus the null.
    char text[40];
    std::snprintf(text, sizeof(text), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", guid.Data1,
                  guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                  guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

int GetRandomNumber() {
    // Seeded once: re-seeding from the clock at every call would repeat the value within a second.
    static std::mutex mutex;
    static std::mt19937 generator(
        static_cast<unsigned>(std::random_device{}()) ^
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Each draw changes the generator's state, so the lock has to cover the draw itself. Both ends
    // of the range can come up, 0 and 32767.
    std::lock_guard<std::mutex> lock(mutex);
    return std::uniform_int_distribution<int>(0, kRandomMax)(generator);
}

std::string ResolveHostIpv4(const std::string& hostName) {
    if (hostName.empty()) {
        return std::string();
    }
    addrinfo hints{};
    // The cast to sockaddr_in below relies on this: without the hint, an IPv6 entry could come
    // first in the list.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || !found) {
        return std::string();
    }
    char text[INET_ADDRSTRLEN] = {0};
    const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    // Only the first address found is used. It is copied into a string before the list is freed.
    std::string result = inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) ? text : "";
    freeaddrinfo(found);
    return result;
}

void SetQQChatUrlPrefix(const std::wstring& prefix) {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_qqChatPrefix = prefix;
    // The shell has not been asked about the new prefix yet, so the next OpenQQChat must do it.
    g_qqChatPrefixAllowed = false;
}

std::wstring GetQQChatUrlPrefix() {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_qqChatPrefix;
}

void OpenQQChat(std::wstring& number) {
    if (number.empty()) {
        return;
    }
    std::wstring trimmed = TrimSpaces(number.c_str());
    // The number comes from pages and messages: only digits may reach the outside client's address.
    if (trimmed.empty() || !IsDigitsW(trimmed.c_str())) {
        return;
    }
    std::wstring prefix;
    {
        // One lock covers both reading the prefix and having it allowed; otherwise
        // SetQQChatUrlPrefix could swap it in between, and the flag would vouch for the wrong one.
        // A refusal leaves the flag false, so the next call asks again.
        std::lock_guard<std::mutex> lock(g_settingsMutex);
        prefix = g_qqChatPrefix;
        if (!g_qqChatPrefixAllowed) {
            g_qqChatPrefixAllowed = ShellAllowUrlPrefix(prefix.c_str()) != FALSE;
        }
    }
    // Overwrites the caller's text with the opened address; the early returns above leave it as it
    // was.
    number = prefix + trimmed + kQQChatSuffix;
    OpenInShell(number);
}

void OpenMailTo(const std::wstring& address) {
    if (address.empty()) {
        return;
    }
    // Only the address reaches the mail program: header fields after '?' (attach= among them) could
    // make it read local files.
    std::wstring trimmed = TrimSpaces(address.c_str());
    // Without a '?' find gives npos and substr takes the whole text; "name?subject=x" is cut to
    // "name".
    OpenInShell(L"mailto:" + trimmed.substr(0, trimmed.find(L'?')));
}

void ShellOpen(const std::wstring& target) {
    if (!target.empty()) {
        OpenInShell(target);
    }
}

namespace {

// A program or script is opened only when the user says so, knowing what it is.
bool ConfirmedProgram(HWND owner, const std::wstring& path) {
    const std::wstring question =
        L"“" + LastComponent(path) + L"”是程序或脚本，打开它可能危害您的电脑。确定要打开吗？";
    // Any answer but OK, closing the box included, counts as a refusal.
    return ShowMessageBox(owner, 1, question.c_str(), kNoticeCaption) == CMessageBoxEx::kResultOk;
}

constexpr const wchar_t* kMissingFile = L"此文件不存在，可能被删除或者被移动到其它位置。";

}  // namespace

void StartProgramAsUser(HWND owner, const std::wstring& path) {
    // Files that are not programs are left to OpenFileAsUser. Programs stay here, so the user is
    // asked just once.
    if (!ShellIsProgramFile(path.c_str())) {
        OpenFileAsUser(owner, path);
        return;
    }
    // The order matters: a refusal ends the function before ShellStartProgram is reached, and only
    // a confirmed start that failed goes on to the messages.
    if (!ConfirmedProgram(owner, path) || ShellStartProgram(path.c_str())) {
        return;
    }
    // Has to be read directly after the failed start, before another system call replaces the
    // error.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) {
        ShowMessageBox(owner, 0, kMissingFile, kNoticeCaption);
    } else {
        ShowMessageBox(owner, 0, L"无法启动这个程序。", kNoticeCaption);
    }
}

void OpenFileAsUser(HWND owner, const std::wstring& path) {
    if (ShellIsProgramFile(path.c_str()) && !ConfirmedProgram(owner, path)) {
        return;
    }
    // The returned handle is really a number: above 32 it means success, and the SE_ERR codes
    // compared below lie at or under that.
    const INT_PTR result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(owner, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result == SE_ERR_FNF) {
        ShowMessageBox(owner, 0, kMissingFile, kNoticeCaption);
    } else if (result == SE_ERR_NOASSOC) {
        ShowMessageBox(
            owner, 0,
            L"该文件没有与之关联的程序来执行该操作。若未安装，请安装一个关联程序；如已安装，请在“默认程序”"
            L"控制面板中关联。",
            kNoticeCaption);
    } else if (result == SE_ERR_ACCESSDENIED) {
        // The shell never starts a received program: it is shown in its folder instead.
        ShowInExplorer(owner, GetFileFolder(path.c_str()), LastComponent(path));
    }
}
