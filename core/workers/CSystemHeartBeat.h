// Sends a heartbeat to the server every 55 seconds while the user is signed in.
#pragma once

#include <functional>

#include "foundation/CPeriodicWorker.h"

class CSystemHeartBeat : public CPeriodicWorker {
public:
    static constexpr uint64_t kPeriodMs = 55000;
    using Sender = std::function<void()>;

    CSystemHeartBeat();
    static CSystemHeartBeat& Instance();

    // Before StartWorker: sends C2S_S2S_HeartBeat (the request sender's SendHeartBeat).
    void SetSender(Sender sender) { m_send = std::move(sender); }

protected:
    void OnPass() override;

private:
    Sender m_send;
};
