// A transfer over one socket: the way it opens its connection (listen and accept, connect, meet at the
// server) is given as a step; what follows is the same stream for every path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "CDrevonJob.h"
#include "CSocketLink.h"

class CStreamJob : public CDrevonJob {
public:
    enum Direction { kSend, kReceive };
    // Gives a connected socket, or -1.
    using OpenStep = std::function<int(const CSocketLink::StopFlag&)>;

    CStreamJob(Direction direction, const std::string& path, uint64_t size, HWND window, int taskId,
               UINT endMessage, OpenStep open)
        : CDrevonJob(window, taskId, endMessage),
          m_direction(direction),
          m_path(path),
          m_size(size),
          m_open(std::move(open)) {}
    ~CStreamJob() override;

    // A socket the open step uses (a listener), closed with the job.
    void KeepSocket(int fd) { m_kept = fd; }

protected:
    bool Run() override;

private:
    Direction m_direction;
    std::string m_path;
    uint64_t m_size;
    OpenStep m_open;
    int m_kept = -1;
};
