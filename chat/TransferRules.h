// The pure rules of file transfers in a chat: the texts of a row, which direct offers may be connected
// to, and the file-kind mark a row shows.
#pragma once

#include <cstdint>
#include <string>

class TransferRules {
public:
    static constexpr int kMaxListItems = 10;
    static constexpr int kMinDirectPort = 1024;
    static constexpr int kRowHeightPx = 86;
    static constexpr size_t kMaxDroppedPathChars = 260;

    // "%42": a percent sign followed by the number.
    static std::wstring PercentText(int percent);
    // "1.00 MB/S" above 1048575, "1.00 KB/S" above 1023, else "1023 B/S".
    static std::wstring SpeedText(uint64_t bytesPerSecond);
    // A private or loopback IPv4 address in dotted form: the direct path is for colleagues on one
    // network, never a connection the peer can point anywhere. Link-local addresses are left out: they
    // hold the machine's own services (a cloud host's metadata at 169.254.169.254).
    static bool IsLocalNetworkAddress(const std::string& dotted);
    // Whether a received TCP offer, or the address a peer-to-peer meeting hands over, may be connected
    // to; anything else falls back to the relay.
    static bool CanConnectDirectly(const std::string& dotted, uint32_t port);
    // What a row's failure notice says of a received file that could not be written here, by the
    // system's error number ("磁盘空间不足" for a full disk).
    static std::wstring WriteFailureCause(int error);
    // A file's kind: the extension after the name's first dot, in small letters; empty without one.
    static std::wstring KindOf(const std::wstring& name);
    // The mark of a file's kind: its extension in capitals (at most four characters), or "FILE".
    static std::wstring KindMark(const std::wstring& name);
    // The colour of the mark by kind: documents, spreadsheets, pictures, archives, the rest.
    static uint32_t KindColour(const std::wstring& name);
};
