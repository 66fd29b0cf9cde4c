// The requests the management centre waits for. Each is known by the message that answers it and the
// department or member it names, so an answer is matched to its own request: a second outstanding
// request keeps the busy mark up, and an answer that another administrator's change brought (every
// signed-in client hears of every change) neither hides the mark nor shows a failure here.
#pragma once

#include <windows.h>

#include <set>
#include <utility>

class CManageRequests {
public:
    void Expect(UINT answer, int id) { m_waiting.insert({answer, id}); }
    // True, and the request forgotten, when the answer is to one of ours.
    bool Answered(UINT answer, int id) {
        auto at = m_waiting.find({answer, id});
        if (at == m_waiting.end())
            return false;
        m_waiting.erase(at);
        return true;
    }
    bool Busy() const { return !m_waiting.empty(); }
    void Clear() { m_waiting.clear(); }

private:
    std::multiset<std::pair<UINT, int>> m_waiting;
};
