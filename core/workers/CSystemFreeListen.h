// Watches the time since the last keyboard or mouse input once a second: reports the user away after
// the configured idle minutes, and online again as soon as input comes back, unless the user chose
// away by hand. It only asks the server; the own state changes when the server's notice comes back.
// Its thread reads nothing of the UI thread's objects: the UI thread hands it the idle minutes and the
// own member id as single words (SetIdleMinutes, SetOwnMemId), and the sign-in flags come as atomics of
// the application record.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "core/config/CClientConfig.h"
#include "foundation/CPeriodicWorker.h"

struct IdleInputs {
    bool signedIn = false;
    int ownState = 3;  // UserState: 0 online, 1 away, 2 busy, 3 offline
    bool awayByHand = false;
    int idleMinutes = 0;  // 0: no automatic away
};

class CSystemFreeListen : public CPeriodicWorker {
public:
    static constexpr uint64_t kPeriodMs = 1000;
    static constexpr uint32_t kBackOnlineMs = 5000;  // input at most this old ends automatic away
    static constexpr int kStateOnline = 0;
    static constexpr int kStateLeave = 1;
    static constexpr int kNoRequest = -1;
    // Sends Member_State_Notify_c2s for the own member id with the state.
    using Sender = std::function<void(int memId, int state)>;

    CSystemFreeListen();
    static CSystemFreeListen& Instance();

    // Before StartWorker (the request sender's SendMemberStateNotify).
    void SetSender(Sender sender) { m_send = std::move(sender); }
    // On the UI thread, whenever the configuration's idle minutes or the signed-in user change.
    void SetIdleMinutes(int minutes) { m_idleMinutes.store(minutes); }
    void SetOwnMemId(int memId) { m_ownMemId.store(memId); }

    // The state to ask for after idleMs without input, or kNoRequest.
    static int Decide(const IdleInputs& inputs, uint32_t idleMs);
    // One pass: asks once per change. While the own state has not changed since a request, the same
    // request is not sent again.
    void Check(const IdleInputs& inputs, uint32_t idleMs);

protected:
    void OnPass() override;

private:
    Sender m_send;
    std::atomic<int> m_idleMinutes{CClientConfig::kDefaultIdleMinutes};
    std::atomic<int> m_ownMemId{0};
    int m_pendingRequest = kNoRequest;
    int m_stateAtRequest = -1;
};
