// The library's functions over its jobs: a handle is the job itself.
#include <win32/utf8.h>

#include "CDrevonRules.h"
#include "CHttpJob.h"
#include "CMeetingPoint.h"
#include "CPartialFile.h"
#include "CStreamJob.h"
#include "Drevon.h"

// Keeps a function visible to other modules even when the library is built with hidden symbols by
// default. The helpers in the unnamed namespace stay internal.
#define DREVON_API __attribute__((visibility("default")))

namespace {

// How long a direct offer waits for its receiver (who has to accept it first) before it fails.
constexpr int kDirectListenLimitMs = 10 * 60 * 1000;

// Paths reach the file system with '/', however the caller wrote them.
std::string Narrow(const wchar_t* text) {
    // A null pointer becomes an empty string, so the exported functions can pass their text
    // arguments on unchecked.
    if (text == nullptr) {
        return {};
    }
    std::wstring slashed(text);
    // A caller's C:\in\a.txt becomes C:/in/a.txt. Hosts and pages come through here as well, so
    // backslashes are turned round in them too.
    for (wchar_t& c : slashed) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    return win32::WideToUtf8Text(slashed);
}

// Building a std::string from a null pointer is undefined, hence the check.
std::string Text(const char* text) {
    return text == nullptr ? std::string() : std::string(text);
}

// Takes over the job: one that does not start is deleted and the caller gets null. Otherwise the
// caller holds the handle until it passes it to the matching Destory function.
DrevonHandle Started(CDrevonJob* job) {
    if (!job->Start()) {
        delete job;
        return nullptr;
    }
    return job;
}

// A transfer between two clients starts only with a key to prove.
DrevonHandle WithKey(CStreamJob* job) {
    // Deleting the job also closes a listener it was given through KeepSocket, so the callers have
    // nothing to clean up after a null.
    if (!job->HasKey()) {
        delete job;
        return nullptr;
    }
    return Started(job);
}

// The returned function holds references, not copies, so it must not outlive proof and stop. Both
// users create it inside an open step, from the references that step was given.
CSocketLink::Vetting ProvesTo(const CKeyProof& proof, const CSocketLink::StopFlag& stop) {
    return [&proof, &stop](int fd) { return proof.Challenge(fd, stop); };
}

DrevonHandle StartRelay(CStreamJob::Direction direction, const std::string& host, int port,
                        const std::string& key, const std::string& path, uint64_t size, int taskId,
                        HWND window) {
    // The end message and the role at the relay both follow from this one flag, so they cannot
    // disagree with the direction of the stream.
    const bool send = direction == CStreamJob::kSend;
    return WithKey(new CStreamJob(
        direction, path, size, window, taskId, send ? DrevonReport::kRelaySend : DrevonReport::kRelayRecv,
        key, [=](const CSocketLink::StopFlag& stop, const CKeyProof& proof) {
            // Host, port and key are captured by copy, because the step can still be running after
            // StartRelay has returned.
            const int fd = CMeetingPoint::JoinRelay(
                host, port, key, send ? DrevonWire::kSenderRole : DrevonWire::kReceiverRole, stop);
            return CStreamJob::Proven(fd, direction, proof, stop);
        }));
}

// Stop is called before delete, while the derived part of the job that Run works on still exists.
// The handle is cleared for the caller, so destroying it a second time does nothing.
void Destroy(DrevonHandle& handle) {
    auto* job = static_cast<CDrevonJob*>(handle);
    if (job != nullptr) {
        job->Stop();
        delete job;
    }
    handle = nullptr;
}

// Only ends the work. The job stays allocated, so its results can still be asked for, and it has
// to be destroyed separately.
void StopJob(DrevonHandle handle) {
    if (handle != nullptr) {
        static_cast<CDrevonJob*>(handle)->Stop();
    }
}

// The cast is not checked at run time: only handles of HTTP jobs may come here, never those of a
// stream transfer. A null handle gives 0.
int CopyAnswer(DrevonHandle handle, char* buffer, int bufferSize) {
    return handle == nullptr ? 0 : static_cast<CHttpJob*>(handle)->CopyAnswer(buffer, bufferSize);
}

// Prepares a session without starting it. The host, port and page are joined into one address
// first, and the result is turned into the 1 or 0 that the exported functions return.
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
    // A session that is missing or was not initialised is never started. Unlike in Started, a
    // failure leaves the job alive, because the caller already holds its handle.
    return job != nullptr && job->Initialised() && job->Start();
}

}  // namespace

DREVON_API DrevonHandle InitTcpSendTrans(const wchar_t* filePath, int taskId, HWND window,
                                         const wchar_t* localAddress, int& port, const char* key) {
    // Set first, so that the caller reads 0 on each path that returns null.
    port = 0;
    int listenPort = 0;
    // The listener is opened here and not in the open step, because the caller needs the port
    // number as soon as this function returns.
    const int listener = CSocketLink::Listen(Narrow(localAddress), listenPort);
    if (listener < 0) {
        return nullptr;
    }
    // The size is given as 0 because a sender does not use it: SendFile takes the length from the
    // file itself.
    auto* job = new CStreamJob(
        CStreamJob::kSend, Narrow(filePath), 0, window, taskId, DrevonReport::kTcpSend, Text(key),
        [listener](const CSocketLink::StopFlag& stop, const CKeyProof& proof) {
            // Connections that fail the key challenge are closed and the wait goes on, so a stray
            // one does not use up the offer. The ten minutes are counted once for all of them.
            return CSocketLink::Accept(listener, stop, kDirectListenLimitMs, ProvesTo(proof, stop));
        });
    // The job has to own the listener before WithKey runs: a job without a usable key is deleted
    // there and closes the socket with it, and a started job may already be using it.
    job->KeepSocket(listener);
    DrevonHandle handle = WithKey(job);
    // The port is given out only for a job that is really running.
    if (handle != nullptr) {
        port = listenPort;
    }
    return handle;
}

DREVON_API DrevonHandle StartTcpRecvTrans(const wchar_t* savePath, const wchar_t* senderAddress, int port,
                                          uint64_t size, int taskId, HWND window, const char* key) {
    const std::string address = Narrow(senderAddress);
    return WithKey(new CStreamJob(
        CStreamJob::kReceive, Narrow(savePath), size, window, taskId, DrevonReport::kTcpRecv, Text(key),
        [address, port](const CSocketLink::StopFlag& stop, const CKeyProof& proof) {
            // The address rule is asked before any socket is opened. A refusal ends the job like a
            // failed connection, so the caller still gets a handle and not null.
            if (!CDrevonRules::MayConnect(address, port)) {
                return -1;
            }
            const int fd = CSocketLink::Connect(address, port, stop, CMeetingPoint::kServerTimeoutMs);
            // A failed connection needs no check of its own, as Proven hands a negative descriptor
            // straight back.
            return CStreamJob::Proven(fd, CStreamJob::kReceive, proof, stop);
        }));
}

DREVON_API DrevonHandle StartP2PSendTrans(const char* localAddress, const char* p2pHost, int p2pPort,
                                          const char* key, const wchar_t* filePath, int taskId, HWND window) {
    const std::string local = Text(localAddress);
    int listenPort = 0;
    // Opened before the job exists, because the step has to tell its port at the meeting point.
    // Until KeepSocket is called below, nothing else owns this descriptor.
    const int listener = CSocketLink::Listen(local, listenPort);
    if (listener < 0) {
        return nullptr;
    }
    const std::string host = Text(p2pHost);
    // The same key serves twice: it goes to the meeting point with the request and, through the
    // job's proof, checks the peer that connects.
    const std::string transferKey = Text(key);
    auto* job =
        new CStreamJob(CStreamJob::kSend, Narrow(filePath), 0, window, taskId, DrevonReport::kP2pSend,
                       transferKey, [=](const CSocketLink::StopFlag& stop, const CKeyProof& proof) {
                           // The sender's proof is passed in as a vetting function, while the
                           // receiver below runs Proven on the socket it gets back. The two ends
                           // must keep these opposite roles, or both would challenge or both would
                           // answer.
                           return CMeetingPoint::MeetAsSender(host, p2pPort, transferKey, local, listener,
                                                              listenPort, stop, ProvesTo(proof, stop));
                       });
    job->KeepSocket(listener);
    return WithKey(job);
}

DREVON_API DrevonHandle StartP2PRecvTrans(const char* localAddress, const char* p2pHost, int p2pPort,
                                          const char* key, const wchar_t* savePath, uint64_t size, int taskId,
                                          HWND window) {
    (void)localAddress;
    const std::string host = Text(p2pHost);
    const std::string transferKey = Text(key);
    return WithKey(
        new CStreamJob(CStreamJob::kReceive, Narrow(savePath), size, window, taskId, DrevonReport::kP2pRecv,
                       transferKey, [=](const CSocketLink::StopFlag& stop, const CKeyProof& proof) {
                           // The receiver opens no listener, so there is no socket for the job to
                           // keep.
                           const int fd = CMeetingPoint::MeetAsReceiver(host, p2pPort, transferKey, stop);
                           return CStreamJob::Proven(fd, CStreamJob::kReceive, proof, stop);
                       }));
}

DREVON_API DrevonHandle StartFawardSendTrans(const wchar_t* relayHost, int relayPort, const char* key,
                                             const wchar_t* filePath, int taskId, HWND window) {
    // The 0 stands where a receiver gives the offered size; a sender's length comes from its file.
    return StartRelay(CStreamJob::kSend, Narrow(relayHost), relayPort, Text(key), Narrow(filePath), 0, taskId,
                      window);
}

DREVON_API DrevonHandle StartFawardRecvTrans(const wchar_t* relayHost, int relayPort, const char* key,
                                             const wchar_t* savePath, int taskId, HWND window,
                                             uint64_t size) {
    // The size has to be exactly the one offered, since ReceiveFile refuses a stream whose header
    // names another.
    return StartRelay(CStreamJob::kReceive, Narrow(relayHost), relayPort, Text(key), Narrow(savePath), size,
                      taskId, window);
}

// The first of three calls: the session is created, initialised and then started, and StartHttp
// refuses one whose initialising did not succeed. The caller owns the session from here on, even
// when a later call fails.
DREVON_API DrevonHandle CreateOfflineFileUpSession() {
    auto* job = new CHttpJob(CHttpJob::kUpload, DrevonReport::kOfflineUp);
    job->AnswerWithChecksum();
    return job;
}

DREVON_API int InitOfflineFileUpSession(DrevonHandle session, const wchar_t* filePath, const wchar_t* host,
                                        int port, const wchar_t* uploadPage, int taskId, HWND window) {
    return InitHttp(session, Narrow(filePath), host, port, uploadPage, 0, taskId, window);
}

DREVON_API bool StartOfflineFileUp(DrevonHandle session) {
    return StartHttp(session);
}

// Used in the same three steps as an upload session, and owned by the caller in the same way.
DREVON_API DrevonHandle CreateOfflineFileDownSession() {
    return new CHttpJob(CHttpJob::kDownload, DrevonReport::kOfflineDown);
}

DREVON_API int InitOfflineFileDownSession(DrevonHandle session, const wchar_t* savePath, const wchar_t* host,
                                          int port, const wchar_t* fileUrl, uint64_t size, int taskId,
                                          HWND window) {
    // Checked here as well as in InitHttp, because the session is already used for ExpectChecksum
    // before InitHttp is reached.
    if (session == nullptr) {
        return 0;
    }
    std::string path = Narrow(fileUrl);
    // SplitChecksum gets the path before it is widened again, so whatever that call leaves in the
    // string is what becomes the page. The two lines must stay in this order.
    static_cast<CHttpJob*>(session)->ExpectChecksum(CHttpJob::SplitChecksum(path));
    const std::wstring plain = win32::Utf8ToWideText(path);
    // The pointer from plain is good only while this call runs, which is enough, as InitHttp makes
    // its own narrow copy.
    return InitHttp(session, Narrow(savePath), host, port, plain.c_str(), size, taskId, window);
}

DREVON_API bool StartOfflineFileDown(DrevonHandle session) {
    return StartHttp(session);
}

DREVON_API int GetUploadUrl(DrevonHandle session, char* buffer, int bufferSize) {
    return CopyAnswer(session, buffer, bufferSize);
}

// Creates, initialises and starts in one call. A failure at either later step deletes the job and
// returns null, so no half-made session reaches the caller. The upload index takes the place of
// the task id.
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

// Returns the length without the closing zero, or 0 when there is no path or it does not fit. A
// path of 9 bytes needs a buffer of 10; with 9 the answer is 0 and the buffer is left untouched,
// so a cut path is never handed out.
DREVON_API int GetRecvFilePath(DrevonHandle session, char* buffer, int bufferSize) {
    if (session == nullptr || buffer == nullptr || bufferSize < 1) {
        return 0;
    }
    const std::string path = static_cast<CDrevonJob*>(session)->ReceivedPath();
    if (path.empty() || path.size() >= static_cast<size_t>(bufferSize)) {
        return 0;
    }
    // std::string::copy writes no closing zero, so it is added by hand; the size check above has
    // kept room for it.
    path.copy(buffer, path.size());
    buffer[path.size()] = '\0';
    return static_cast<int>(path.size());
}

// The 0 for a null handle looks the same as a receive without an error.
DREVON_API int GetRecvFileError(DrevonHandle session) {
    return session == nullptr ? 0 : static_cast<CDrevonJob*>(session)->ReceiveError();
}

// Takes no handle: the rule is set for the library and not for a single transfer. The same goes
// for the free-name rule below.
DREVON_API void SetDirectAddressRule(DrevonAddressRule rule) {
    CDrevonRules::SetAddressRule(rule);
}

DREVON_API void SetFreeNameRule(DrevonFreeNameRule rule) {
    CDrevonRules::SetFreeNameRule(rule);
}

DREVON_API void RemoveStalePartFiles(const wchar_t* folder) {
    const std::string path = Narrow(folder);
    // A null or empty folder name leads to no clean-up at all.
    if (!path.empty()) {
        CPartialFile::RemoveStale(path);
    }
}

// This and the two functions below end the work but keep the job, so the handle still has to go to
// its Destory function.
DREVON_API void StopOfflineFileUp(DrevonHandle session) {
    StopJob(session);
}
DREVON_API void StopOfflineFileDown(DrevonHandle session) {
    StopJob(session);
}
DREVON_API void StopMessageFileUpload(DrevonHandle upload) {
    StopJob(upload);
}

// This and the functions below share Destroy, which works on the common base class, so each of
// them accepts a null handle and leaves the caller's variable null.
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
