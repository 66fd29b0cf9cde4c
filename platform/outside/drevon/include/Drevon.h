// Drevon moves files: direct TCP, peer-to-peer and relayed transfers between two clients, offline
// upload and download through the file server, and the upload of a chat message's files. Every
// transfer runs on a thread of its own and reports only by posting to the window given at start, with
// lParam the id given at start. Handles are opaque; destroying one stops its transfer and waits for
// its thread, and no report of it follows.
//
// Every received file is written under a temporary name beside the target and put in place only once its
// size and checksum are right, so a failed or cancelled transfer never leaves a partial file under the
// final name; it never replaces a file, and takes the next free name when its own was taken meanwhile.
//
// Between two clients the sender gives a file only to the side that proves it holds the transfer's key
// (the guid both learnt from the chat signals); the key itself never travels on these connections.
#pragma once

#include <windows.h>

#include <cstdint>

namespace DrevonReport {
constexpr UINT kSpeed = 21025;          // (bytes per second; task id) while a transfer runs
constexpr UINT kProgress = 21026;       // (percent 0-100; task id) while a transfer runs
constexpr UINT kOfflineDown = 21125;    // (success; task id) once at the end
constexpr UINT kOfflineUp = 21126;      //
constexpr UINT kTcpRecv = 21225;        //
constexpr UINT kTcpSend = 21226;        //
constexpr UINT kP2pRecv = 21325;        //
constexpr UINT kP2pSend = 21326;        //
constexpr UINT kRelayRecv = 21425;      //
constexpr UINT kRelaySend = 21426;      //
constexpr UINT kMessageUpload = 21525;  // (1 on success; upload index)
}  // namespace DrevonReport

using DrevonHandle = void*;

// Direct TCP. The sender listens on an ephemeral port of the local address for a limited time; the
// receiver connects. Null without a key.
DrevonHandle InitTcpSendTrans(const wchar_t* filePath, int taskId, HWND window, const wchar_t* localAddress,
                              int& port, const char* key);
DrevonHandle StartTcpRecvTrans(const wchar_t* savePath, const wchar_t* senderAddress, int port, uint64_t size,
                               int taskId, HWND window, const char* key);

// Peer to peer: both sides meet at the server's rendezvous port under the key, then connect directly.
DrevonHandle StartP2PSendTrans(const char* localAddress, const char* p2pHost, int p2pPort, const char* key,
                               const wchar_t* filePath, int taskId, HWND window);
DrevonHandle StartP2PRecvTrans(const char* localAddress, const char* p2pHost, int p2pPort, const char* key,
                               const wchar_t* savePath, uint64_t size, int taskId, HWND window);

// Relayed: both sides connect to the server's relay port under the key and the server pipes the bytes.
DrevonHandle StartFawardSendTrans(const wchar_t* relayHost, int relayPort, const char* key,
                                  const wchar_t* filePath, int taskId, HWND window);
DrevonHandle StartFawardRecvTrans(const wchar_t* relayHost, int relayPort, const char* key,
                                  const wchar_t* savePath, int taskId, HWND window, uint64_t size);

// Offline: upload to and download from the file server over HTTP. The address of an uploaded file
// carries the checksum of what was sent, and a download checks it before the file is put in place.
DrevonHandle CreateOfflineFileUpSession();
int InitOfflineFileUpSession(DrevonHandle session, const wchar_t* filePath, const wchar_t* host, int port,
                             const wchar_t* uploadPage, int taskId, HWND window);
bool StartOfflineFileUp(DrevonHandle session);
DrevonHandle CreateOfflineFileDownSession();
int InitOfflineFileDownSession(DrevonHandle session, const wchar_t* savePath, const wchar_t* host, int port,
                               const wchar_t* fileUrl, uint64_t size, int taskId, HWND window);
bool StartOfflineFileDown(DrevonHandle session);
// The uploaded file's address on the file server (UTF-8, NUL-terminated); its length, 0 when none.
int GetUploadUrl(DrevonHandle session, char* buffer, int bufferSize);

// A receive that ended (any path): where the file was put (UTF-8, NUL-terminated), the save path unless
// that name was taken meanwhile; its length, 0 when none.
int GetRecvFilePath(DrevonHandle session, char* buffer, int bufferSize);
// Why a receive failed on this side: the system's error number of writing the file (ENOSPC on a full
// disk); 0 when it did not fail here.
int GetRecvFileError(DrevonHandle session);

// The program's rules, set once at start and used by every transfer.
// Whether a receiver may connect to an address a peer or server handed it (dotted IPv4); without a
// rule every address is taken.
using DrevonAddressRule = bool (*)(const char* dottedAddress, int port);
void SetDirectAddressRule(DrevonAddressRule rule);
// The next free path beside one whose name is taken (UTF-8), written NUL-terminated; its length, 0 when
// there is none. Without a rule a received file whose name was taken fails.
using DrevonFreeNameRule = int (*)(const char* takenPath, char* freePath, int freePathBytes);
void SetFreeNameRule(DrevonFreeNameRule rule);
// Removes from the folder what receives ended by a kill left behind (their hidden temporary files),
// never a file a running receive writes.
void RemoveStalePartFiles(const wchar_t* folder);

// A chat message's file. Null when it cannot start; one 21525 at the end.
DrevonHandle StartMessageFileUpload(const wchar_t* filePath, const wchar_t* host, int port,
                                    const wchar_t* uploadPage, int uploadIndex, HWND window);
int GetMessageFileUploadUrl(DrevonHandle upload, char* buffer, int bufferSize);

void StopOfflineFileUp(DrevonHandle session);
void StopOfflineFileDown(DrevonHandle session);
void StopMessageFileUpload(DrevonHandle upload);

void DestoryTcpSendTrans(DrevonHandle& handle);
void DestoryTcpRecvTrans(DrevonHandle& handle);
void DestoryP2PSendTrans(DrevonHandle& handle);
void DestoryP2PRecvTrans(DrevonHandle& handle);
void DestoryFawardSendTrans(DrevonHandle& handle);
void DestoryFawardRecvTrans(DrevonHandle& handle);
void DestoryOfflineFileUp(DrevonHandle& handle);
void DestoryOfflineFileDown(DrevonHandle& handle);
void DestoryMessageFileSession(DrevonHandle& handle);

// The meeting protocol the servers speak, for the file server side of our own test peer.
namespace DrevonWire {
constexpr char kRelayHello[4] = {'D', 'R', 'V', 'F'};
constexpr char kRendezvousHello[4] = {'D', 'R', 'V', 'P'};
constexpr char kSenderRole = 'S';
constexpr char kReceiverRole = 'R';
constexpr size_t kMaxKeyBytes = 128;
}  // namespace DrevonWire
