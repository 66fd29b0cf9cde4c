#include "CStreamJob.h"

#include "CStreamProtocol.h"

CStreamJob::~CStreamJob() {
    Stop();
    CSocketLink::Close(m_kept);
}

bool CStreamJob::Run() {
    int fd = m_open(Stopping());
    CSocketLink::Close(m_kept);
    if (fd < 0) {
        return false;
    }
    const bool ok = m_direction == kSend
                        ? CStreamProtocol::SendFile(fd, m_path, Progress(), Stopping())
                        : CStreamProtocol::ReceiveFile(fd, m_path, m_size, Progress(), Stopping());
    CSocketLink::Close(fd);
    return ok;
}
