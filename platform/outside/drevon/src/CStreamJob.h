// A transfer over one socket: the way it opens its connection (listen and accept, connect, meet at the
// server) is given as a step, which also makes sure the other end holds the transfer's key; what follows
// is the same stream for every path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "CDrevonJob.h"
#include "CKeyProof.h"
#include "CSocketLink.h"

class CStreamJob : public CDrevonJob {
public:
    enum Direction { kSend, kReceive };
    // Gives a connected socket whose other end proved the key, or -1.
    using OpenStep = std::function<int(const CSocketLink::StopFlag&, const CKeyProof&)>;

    CStreamJob(Direction direction, const std::string& path, uint64_t size, HWND window, int taskId,
               UINT endMessage, const std::string& key, OpenStep open)
        : CDrevonJob(window, taskId, endMessage),
          m_direction(direction),
          m_path(path),
          m_size(size),
          m_proof(key),
          m_open(std::move(open)) {}
    ~CStreamJob() override;

    // A socket the open step uses (a listener), closed with the job.
    void KeepSocket(int fd) { m_kept = fd; }
    bool HasKey() const { return m_proof.Usable(); }

    // The two ends of an open step on a connected socket: the sender challenges, the receiver answers.
    // The socket is closed when the proof fails.
    static int Proven(int fd, Direction direction, const CKeyProof& proof, const CSocketLink::StopFlag& stop);

protected:
    bool Run() override;

private:
    Direction m_direction;
    std::string m_path;
    uint64_t m_size;
    CKeyProof m_proof;
    OpenStep m_open;
    int m_kept = -1;
};
