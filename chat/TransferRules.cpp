/*
 * Turns the raw facts of a file transfer into what a chat row shows, and decides whether a peer's
 * address may be connected to directly. The functions keep no state and depend on their arguments
 * alone. The three kind functions share one lower-casing helper, so a name in capitals gives the
 * same kind, mark and colour as one in small letters.
 */
#include "chat/TransferRules.h"

#include <arpa/inet.h>

#include <cerrno>

#include <cwchar>
#include <cwctype>

#include "foundation/FileHelper.h"

namespace {

constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = 1024 * 1024;
constexpr size_t kMaxMarkChars = 4;

std::wstring LowerExtension(const std::wstring& name) {
    std::wstring base, extension;
    SplitBaseAndExtension(name, base, extension);
    for (wchar_t& c : extension) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    return extension;
}

}  // namespace

std::wstring TransferRules::KindOf(const std::wstring& name) {
    return LowerExtension(name);
}

std::wstring TransferRules::PercentText(int percent) {
    return L"%" + std::to_wstring(percent);
}

// 1536 passes the second test and gives "1.50 KB/S". Only values below 1024 reach the last branch,
// so the cast to int loses nothing.
std::wstring TransferRules::SpeedText(uint64_t speed) {
    wchar_t text[64];
    if (speed > kMiB - 1) {
        std::swprintf(text, 64, L"%.2f MB/S", static_cast<double>(speed) / kMiB);
    } else if (speed > kKiB - 1) {
        std::swprintf(text, 64, L"%.2f KB/S", static_cast<double>(speed) / kKiB);
    } else {
        std::swprintf(text, 64, L"%d B/S", static_cast<int>(speed));
    }
    return text;
}

bool TransferRules::IsLocalNetworkAddress(const std::string& dotted) {
    in_addr address{};
    // inet_pton returns 1 only for a well-formed IPv4 address, so a host name, an empty string or
    // an IPv6 address counts as not local.
    if (inet_pton(AF_INET, dotted.c_str(), &address) != 1) {
        return false;
    }
    const uint32_t a = ntohl(address.s_addr);
    const auto in = [a](uint32_t net, int bits) { return (a >> (32 - bits)) == (net >> (32 - bits)); };
    return in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) || in(0x7F000000, 8);
}

bool TransferRules::CanConnectDirectly(const std::string& dotted, uint32_t port) {
    // The port comes in 32 bits, so values above 65535 have to be refused here.
    return port >= kMinDirectPort && port <= 65535 && IsLocalNetworkAddress(dotted);
}

std::wstring TransferRules::WriteFailureCause(int error) {
    static const struct {
        int error;
        const wchar_t* cause;
    } kCauses[] = {
        {ENOSPC, L"磁盘空间不足"},
        {EDQUOT, L"磁盘配额已用完"},
        {EFBIG, L"文件超过磁盘允许的大小"},
        {EACCES, L"没有写入接收文件夹的权限"},
        {EPERM, L"没有写入接收文件夹的权限"},
        {EROFS, L"接收文件夹只读"},
        {ENOENT, L"接收文件夹不存在"},
        {ENOTDIR, L"接收文件夹不存在"},
        {EIO, L"磁盘读写出错"},
    };
    for (const auto& entry : kCauses) {
        if (entry.error == error) {
            return entry.cause;
        }
    }
    return L"无法写入文件";
}

std::wstring TransferRules::KindMark(const std::wstring& name) {
    std::wstring extension = LowerExtension(name);
    // A long extension falls back whole and is not cut: "docx" becomes "DOCX", "torrent" becomes
    // "FILE".
    if (extension.empty() || extension.size() > kMaxMarkChars) {
        return L"FILE";
    }
    for (wchar_t& c : extension) {
        if (!std::iswalnum(c)) {
            return L"FILE";
        }
        c = static_cast<wchar_t>(std::towupper(c));
    }
    return extension;
}

uint32_t TransferRules::KindColour(const std::wstring& name) {
    static const struct {
        const wchar_t* extensions;
        uint32_t colour;
    } kKinds[] = {
        {L" doc docx pdf txt rtf wps ", 0xFF2F6FD6},
        {L" xls xlsx csv et ", 0xFF1E8E4E},
        {L" png jpg jpeg gif bmp ", 0xFFD9822B},
        {L" zip rar 7z gz tar ", 0xFF8A5CC2},
    };
    // The spaces on both sides make the search match whole words, so "et" is found but "oc" is not
    // found inside "doc". A new extension in the table needs a space on each side too. An empty
    // extension leaves just two spaces, and the size test below sends it to the last colour.
    const std::wstring extension = L" " + LowerExtension(name) + L" ";
    for (const auto& kind : kKinds) {
        if (extension.size() > 2 && std::wstring(kind.extensions).find(extension) != std::wstring::npos) {
            return kind.colour;
        }
    }
    return 0xFF6B7785;
}
