/*
 * Keeps one request per memId in a map; a repeat leaves the first one's data unchanged.
 */
#include "core/session/CPendingContactRequests.h"

bool CPendingContactRequests::Open(const PendingContactRequest& request) {
    return m_open.emplace(request.memId, request).second;
}

const PendingContactRequest* CPendingContactRequests::Find(int memId) const {
    auto it = m_open.find(memId);
    return it != m_open.end() ? &it->second : nullptr;
}
