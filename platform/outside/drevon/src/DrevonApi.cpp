// The library's functions over its jobs: a handle is the job itself.
#include <win32/utf8.h>

#include "CHttpJob.h"
#include "CMeetingPoint.h"
#include "CStreamJob.h"
#include "Drevon.h"

#define DREVON_API __attribute__((visibility("default")))

namespace {

std::string Narrow(const wchar_t* text) {
    return text == nullptr ? std::string() : win32::WideToUtf8Text(std::wstring(text));
}

std::string Text(const char* text) {
    return text == nullptr ? std::string() : std::string(text);
}

DrevonHandle Started(CDrevonJob* job) {
    if (!job->Start()) {
        delete job;
        return nullptr;
    }
    return job;
}

void Destroy(DrevonHandle& handle) {
    auto* job = static_cast<CDrevonJob*>(handle);
    if (job != nullptr) {
        job->Stop();
        delete job;
    }
    handle = nullptr;
}

void StopJob(DrevonHandle handle) {
    if (handle != nullptr) {
        static_cast<CDrevonJob*>(handle)->Stop();
    }
}

int CopyAnswer(DrevonHandle handle, char* buffer, int bufferSize) {
    return handle == nullptr ? 0 : static_cast<CHttpJob*>(handle)->CopyAnswer(buffer, bufferSize);
}

int InitHttp(DrevonHandle session, const std::string& path, const wchar_t* host, int port,
             const wchar_t* page, uint64_t size, int taskId, HWND window) {
    if (session == nullptr) {
        return 0;
    }
    const std::string url = CHttpJob::Address(Narrow(host), port, Narrow(page));
    return static_cast<CHttpJob*>(session)->Init(path, url, size, window, taskId) ? 1 : 0;
}

bool StartHttp(DrevonHandle session) {
    auto* job = static_cast<CHttpJob*>(session);
    return job != nullptr && job->Initialised() && job->Start();
}

}  // namespace

DREVON_API DrevonHandle InitTcpSendTrans(const wchar_t* filePath, int taskId, HWND window,
                                         const wchar_t* localAddress, int& port) {
    port = 0;
    int listenPort = 0;
    const int listener = CSocketLink::Listen(Narrow(localAddress), listenPort);
    if (listener < 0) {
        return nullptr;
    }
    auto* job = new CStreamJob(CStreamJob::kSend, Narrow(filePath), 0, window, taskId, DrevonReport::kTcpSend,
                               [listener](const CSocketLink::StopFlag& stop) {
                                   return CSocketLink::Accept(listener, stop, CSocketLink::kWaitForever);
                               });
    job->KeepSocket(listener);
    DrevonHandle handle = Started(job);
    if (handle != nullptr) {
        port = listenPort;
    }
    return handle;
}

DREVON_API DrevonHandle StartTcpRecvTrans(const wchar_t* savePath, const wchar_t* senderAddress, int port,
                                          uint64_t size, int taskId, HWND window) {
    const std::string address = Narrow(senderAddress);
    return Started(new CStreamJob(CStreamJob::kReceive, Narrow(savePath), size, window, taskId,
                                  DrevonReport::kTcpRecv, [address, port](const CSocketLink::StopFlag& stop) {
                                      return CSocketLink::Connect(address, port, stop,
                                                                  CMeetingPoint::kServerTimeoutMs);
                                  }));
}

DREVON_API DrevonHandle StartP2PSendTrans(const char* localAddress, const char* p2pHost, int p2pPort,
                                          const char* key, const wchar_t* filePath, int taskId, HWND window) {
    const std::string local = Text(localAddress);
    int listenPort = 0;
    const int listener = CSocketLink::Listen(local, listenPort);
    if (listener < 0) {
        return nullptr;
    }
    const std::string host = Text(p2pHost);
    const std::string transferKey = Text(key);
    auto* job = new CStreamJob(CStreamJob::kSend, Narrow(filePath), 0, window, taskId, DrevonReport::kP2pSend,
                               [=](const CSocketLink::StopFlag& stop) {
                                   return CMeetingPoint::MeetAsSender(host, p2pPort, transferKey, local,
                                                                      listener, listenPort, stop);
                               });
    job->KeepSocket(listener);
    return Started(job);
}

DREVON_API DrevonHandle StartP2PRecvTrans(const char* localAddress, const char* p2pHost, int p2pPort,
                                          const char* key, const wchar_t* savePath, uint64_t size, int taskId,
                                          HWND window) {
    (void)localAddress;
    const std::string host = Text(p2pHost);
    const std::string transferKey = Text(key);
    return Started(new CStreamJob(CStreamJob::kReceive, Narrow(savePath), size, window, taskId,
                                  DrevonReport::kP2pRecv, [=](const CSocketLink::StopFlag& stop) {
                                      return CMeetingPoint::MeetAsReceiver(host, p2pPort, transferKey, stop);
                                  }));
}

DREVON_API DrevonHandle StartFawardSendTrans(const wchar_t* relayHost, int relayPort, const char* key,
                                             const wchar_t* filePath, int taskId, HWND window) {
    const std::string host = Narrow(relayHost);
    const std::string transferKey = Text(key);
    return Started(new CStreamJob(CStreamJob::kSend, Narrow(filePath), 0, window, taskId,
                                  DrevonReport::kRelaySend, [=](const CSocketLink::StopFlag& stop) {
                                      return CMeetingPoint::JoinRelay(host, relayPort, transferKey,
                                                                      DrevonWire::kSenderRole, stop);
                                  }));
}

DREVON_API DrevonHandle StartFawardRecvTrans(const wchar_t* relayHost, int relayPort, const char* key,
                                             const wchar_t* savePath, int taskId, HWND window,
                                             uint64_t size) {
    const std::string host = Narrow(relayHost);
    const std::string transferKey = Text(key);
    return Started(new CStreamJob(CStreamJob::kReceive, Narrow(savePath), size, window, taskId,
                                  DrevonReport::kRelayRecv, [=](const CSocketLink::StopFlag& stop) {
                                      return CMeetingPoint::JoinRelay(host, relayPort, transferKey,
                                                                      DrevonWire::kReceiverRole, stop);
                                  }));
}

DREVON_API DrevonHandle CreateOfflineFileUpSession() {
    return new CHttpJob(CHttpJob::kUpload, DrevonReport::kOfflineUp);
}

DREVON_API int InitOfflineFileUpSession(DrevonHandle session, const wchar_t* filePath, const wchar_t* host,
                                        int port, const wchar_t* uploadPage, int taskId, HWND window) {
    return InitHttp(session, Narrow(filePath), host, port, uploadPage, 0, taskId, window);
}

DREVON_API bool StartOfflineFileUp(DrevonHandle session) {
    return StartHttp(session);
}

DREVON_API DrevonHandle CreateOfflineFileDownSession() {
    return new CHttpJob(CHttpJob::kDownload, DrevonReport::kOfflineDown);
}

DREVON_API int InitOfflineFileDownSession(DrevonHandle session, const wchar_t* savePath, const wchar_t* host,
                                          int port, const wchar_t* fileUrl, uint64_t size, int taskId,
                                          HWND window) {
    return InitHttp(session, Narrow(savePath), host, port, fileUrl, size, taskId, window);
}

DREVON_API bool StartOfflineFileDown(DrevonHandle session) {
    return StartHttp(session);
}

DREVON_API int GetUploadUrl(DrevonHandle session, char* buffer, int bufferSize) {
    return CopyAnswer(session, buffer, bufferSize);
}

DREVON_API DrevonHandle StartMessageFileUpload(const wchar_t* filePath, const wchar_t* host, int port,
                                               const wchar_t* uploadPage, int uploadIndex, HWND window) {
    auto* job = new CHttpJob(CHttpJob::kUpload, DrevonReport::kMessageUpload);
    if (InitHttp(job, Narrow(filePath), host, port, uploadPage, 0, uploadIndex, window) == 0) {
        delete job;
        return nullptr;
    }
    return Started(job);
}

DREVON_API int GetMessageFileUploadUrl(DrevonHandle upload, char* buffer, int bufferSize) {
    return CopyAnswer(upload, buffer, bufferSize);
}

DREVON_API void StopOfflineFileUp(DrevonHandle session) {
    StopJob(session);
}
DREVON_API void StopOfflineFileDown(DrevonHandle session) {
    StopJob(session);
}
DREVON_API void StopMessageFileUpload(DrevonHandle upload) {
    StopJob(upload);
}

DREVON_API void DestoryTcpSendTrans(DrevonHandle& handle) {
    Destroy(handle);
}
DREVON_API void DestoryTcpRecvTrans(DrevonHandle& handle) {
    Destroy(handle);
}
DREVON_API void DestoryP2PSendTrans(DrevonHandle& handle) {
    Destroy(handle);
}
DREVON_API void DestoryP2PRecvTrans(DrevonHandle& handle) {
    Destroy(handle);
}
DREVON_API void DestoryFawardSendTrans(DrevonHandle& handle) {
    Destroy(handle);
}
DREVON_API void DestoryFawardRecvTrans(DrevonHandle& handle) {
    Destroy(handle);
}
DREVON_API void DestoryOfflineFileUp(DrevonHandle& handle) {
    Destroy(handle);
}
DREVON_API void DestoryOfflineFileDown(DrevonHandle& handle) {
    Destroy(handle);
}
DREVON_API void DestoryMessageFileSession(DrevonHandle& handle) {
    Destroy(handle);
}
