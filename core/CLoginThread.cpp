/*
 * Holds the server, account and error code of a login thread. Start clears the error code, so a
 * Cancel made before it has no effect.
 */
#include "core/CLoginThread.h"

CLoginThread::CLoginThread() : CThread(L"LoginThread") {}

CLoginThread::~CLoginThread() = default;

void CLoginThread::SetServer(const std::string& host, int port, HWND resultWindow) {
    m_accessHost = host;
    m_accessPort = port;
    m_resultWindow = resultWindow;
}

void CLoginThread::SetAccount(const std::string& account, const std::string& digest) {
    m_account.clear();
    m_digest.clear();
    m_account = account;
    m_digest = digest;
}

int CLoginThread::Start() {
    m_errorCode = kNoError;
    return CThread::Start();
}

void CLoginThread::Stop() {
    CThread::Join();
}

void CLoginThread::Join() {
    CThread::Join();
}

void CLoginThread::Cancel() {
    SetError(kCancelled);
}

SOCKET CLoginThread::TakeSocket() {
    return m_connection.TakeSocket();
}

unsigned CLoginThread::Run() {
    return 0;
}

// Only the first error is kept: the exchange succeeds while the code is still kNoError, so a
// failure reported after kCancelled cannot replace it.
void CLoginThread::SetError(int code) {
    int expected = kNoError;
    m_errorCode.compare_exchange_strong(expected, code);
}
