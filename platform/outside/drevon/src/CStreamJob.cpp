/*
 * Runs one transfer from start to end: a receive first creates its temporary file, then the open
 * step gives a socket whose peer has proved the key, and CStreamProtocol moves the file over it. A
 * receive also records the final path or the error number.
 */
#include "CStreamJob.h"

#include "CPartialFile.h"
#include "CStreamProtocol.h"

CStreamJob::~CStreamJob() {
    // Stop comes first, because Run uses and closes m_kept too.
    Stop();
    CSocketLink::Close(m_kept);
}

int CStreamJob::Proven(int fd, Direction direction, const CKeyProof& proof,
                       const CSocketLink::StopFlag& stop) {
    if (fd < 0) {
        return -1;
    }
    const bool proved = direction == kSend ? proof.Challenge(fd, stop) : proof.Answer(fd, stop);
    if (!proved) {
        // Close sets fd to -1, so the return below reports the failed proof.
        CSocketLink::Close(fd);
    }
    return fd;
}

bool CStreamJob::Run() {
    CPartialFile file;
    // A folder that takes no file fails the receive before anyone is connected to.
    if (m_direction == kReceive && !file.Open(m_path)) {
        CSocketLink::Close(m_kept);
        SetReceived(std::string(), file.Error());
        return false;
    }
    int fd = m_open(Stopping(), m_proof);
    // The open step is over, whether it worked or not, so the listener takes no further
    // connections during the stream.
    CSocketLink::Close(m_kept);
    if (fd < 0) {
        return false;
    }
    bool ok = false;
    if (m_direction == kSend) {
        ok = CStreamProtocol::SendFile(fd, m_path, Progress(), Stopping());
    } else {
        ok = CStreamProtocol::ReceiveFile(fd, m_path, m_size, file, Progress(), Stopping());
        SetReceived(file.FinalPath(), ok ? 0 : file.Error());
    }
    CSocketLink::Close(fd);
    return ok;
}
