/*
 * Forwards the transfer interface to the Drevon library, turning C++ strings into the C pointers
 * its functions take. Callers get their library from ITransferLibrary::Installed, which falls back
 * to the single instance here when no other has been put in the slot. Constructing that instance
 * hands the library the address rule, so the rule is in place before the first transfer started
 * through it. Each start or create call returns a handle that the caller keeps and later passes to
 * Destroy with the matching kind. Apart from the received path, results come back as the library
 * gave them.
 */
#include "chat/CDrevonLibrary.h"

#include <Drevon.h>

#include "chat/TransferRules.h"
#include "foundation/TextConvert.h"

namespace {

// Counted in bytes of UTF-8, not in characters, so a path with many non-Latin letters reaches the
// limit sooner.
constexpr int kMaxPathBytes = 4096;

// The library calls this with a C string and a signed port. Both are tested before the cast, since
// a port of -1 would otherwise turn into 4294967295.
bool MayConnectTo(const char* dotted, int port) {
    return dotted != nullptr && port > 0 &&
           TransferRules::CanConnectDirectly(dotted, static_cast<uint32_t>(port));
}

}  // namespace

ITransferLibrary& ITransferLibrary::Installed() {
    // A filled slot wins, and the Drevon instance isn't even constructed by this call; it comes
    // into being the first time the slot is found empty.
    ITransferLibrary* installed = Slot();
    return installed != nullptr ? *installed : CDrevonLibrary::Instance();
}

CDrevonLibrary& CDrevonLibrary::Instance() {
    static CDrevonLibrary library;
    return library;
}

// The rule is a plain function pointer without any context, so it applies to the library as a
// whole and not to one transfer.
CDrevonLibrary::CDrevonLibrary() {
    ::SetDirectAddressRule(&MayConnectTo);
}

ITransferLibrary::Handle CDrevonLibrary::InitTcpSendTrans(const std::wstring& path, int taskId, HWND window,
                                                          const std::wstring& localIp, int& port,
                                                          const std::string& key) {
    // The leading :: is needed here and in the other forwards, because the member has the same
    // name and would otherwise be found first. The port is handed on from the caller's own
    // variable, so a value the library writes there reaches the caller.
    return ::InitTcpSendTrans(path.c_str(), taskId, window, localIp.c_str(), port, key.c_str());
}

ITransferLibrary::Handle CDrevonLibrary::StartTcpRecvTrans(const std::wstring& savePath,
                                                           const std::wstring& address, int port,
                                                           uint64_t size, int taskId, HWND window,
                                                           const std::string& key) {
    // Size and task id stand side by side and are both integers, so swapping them would still
    // compile; keep them in the library's order.
    return ::StartTcpRecvTrans(savePath.c_str(), address.c_str(), port, size, taskId, window, key.c_str());
}

// The peer-to-peer calls take their addresses as narrow strings, while the file path stays wide.
ITransferLibrary::Handle CDrevonLibrary::StartP2PSendTrans(const std::string& localIp,
                                                           const std::string& host, int port,
                                                           const std::string& key, const std::wstring& path,
                                                           int taskId, HWND window) {
    return ::StartP2PSendTrans(localIp.c_str(), host.c_str(), port, key.c_str(), path.c_str(), taskId,
                               window);
}

ITransferLibrary::Handle CDrevonLibrary::StartP2PRecvTrans(const std::string& localIp,
                                                           const std::string& host, int port,
                                                           const std::string& key,
                                                           const std::wstring& savePath, uint64_t size,
                                                           int taskId, HWND window) {
    return ::StartP2PRecvTrans(localIp.c_str(), host.c_str(), port, key.c_str(), savePath.c_str(), size,
                               taskId, window);
}

ITransferLibrary::Handle CDrevonLibrary::StartFawardSendTrans(const std::wstring& host, int port,
                                                              const std::string& key,
                                                              const std::wstring& path, int taskId,
                                                              HWND window) {
    return ::StartFawardSendTrans(host.c_str(), port, key.c_str(), path.c_str(), taskId, window);
}

// Here the size comes last, after the window, unlike in the other receiving calls.
ITransferLibrary::Handle CDrevonLibrary::StartFawardRecvTrans(const std::wstring& host, int port,
                                                              const std::string& key,
                                                              const std::wstring& savePath, int taskId,
                                                              HWND window, uint64_t size) {
    return ::StartFawardRecvTrans(host.c_str(), port, key.c_str(), savePath.c_str(), taskId, window, size);
}

// Offline transfers go in steps: the handle made here is passed to the init call and then to the
// start call, where the direct ones need a single call.
ITransferLibrary::Handle CDrevonLibrary::CreateOfflineFileUpSession() {
    return ::CreateOfflineFileUpSession();
}

// The library's number is returned without being interpreted, so the caller has to know what
// counts as success.
int CDrevonLibrary::InitOfflineFileUpSession(Handle session, const std::wstring& path,
                                             const std::wstring& host, int port, const std::wstring& page,
                                             int taskId, HWND window) {
    return ::InitOfflineFileUpSession(session, path.c_str(), host.c_str(), port, page.c_str(), taskId,
                                      window);
}

bool CDrevonLibrary::StartOfflineFileUp(Handle session) {
    return ::StartOfflineFileUp(session);
}

ITransferLibrary::Handle CDrevonLibrary::CreateOfflineFileDownSession() {
    return ::CreateOfflineFileDownSession();
}

int CDrevonLibrary::InitOfflineFileDownSession(Handle session, const std::wstring& savePath,
                                               const std::wstring& host, int port, const std::wstring& url,
                                               uint64_t size, int taskId, HWND window) {
    return ::InitOfflineFileDownSession(session, savePath.c_str(), host.c_str(), port, url.c_str(), size,
                                        taskId, window);
}

bool CDrevonLibrary::StartOfflineFileDown(Handle session) {
    return ::StartOfflineFileDown(session);
}

// The buffer belongs to the caller, and size must be its real length in bytes, as the library has
// nothing else to go by.
int CDrevonLibrary::GetUploadUrl(Handle session, char* buffer, int size) {
    return ::GetUploadUrl(session, buffer, size);
}

// Takes the handle by value, so the caller's copy is unchanged and still has to go through
// Destroy.
void CDrevonLibrary::StopOfflineFileUp(Handle session) {
    ::StopOfflineFileUp(session);
}

void CDrevonLibrary::StopOfflineFileDown(Handle session) {
    ::StopOfflineFileDown(session);
}

std::wstring CDrevonLibrary::ReceivedPath(Handle session) {
    std::string path(kMaxPathBytes, '\0');
    // The length serves only as a success test; the text itself ends at the first zero byte. The
    // string was filled with zeros and has its own terminator behind the 4096 bytes, so the
    // conversion finds an end even if the buffer is full.
    const int length = ::GetRecvFilePath(session, path.data(), kMaxPathBytes);
    std::wstring wide;
    // No path and a path that isn't convertible from UTF-8 look the same to the caller: an empty
    // string.
    if (length < 1 || !Utf8ToWide(path.c_str(), wide)) {
        return {};
    }
    return wide;
}

int CDrevonLibrary::ReceiveError(Handle session) {
    return ::GetRecvFileError(session);
}

void CDrevonLibrary::Destroy(Kind kind, Handle& handle) {
    using Destroyer = void (*)(DrevonHandle&);
    // Indexed by Kind, so the order here must follow the values of that enumeration: 0 destroys a
    // TCP sender, 7 an offline download. A new kind needs its entry at the same position, and a
    // value outside the table must not be passed.
    static constexpr Destroyer kDestroyers[] = {&::DestoryTcpSendTrans,    &::DestoryTcpRecvTrans,
                                                &::DestoryP2PSendTrans,    &::DestoryP2PRecvTrans,
                                                &::DestoryFawardSendTrans, &::DestoryFawardRecvTrans,
                                                &::DestoryOfflineFileUp,   &::DestoryOfflineFileDown};
    // The handle goes in by reference, so the library can change the caller's own variable.
    kDestroyers[kind](handle);
}
