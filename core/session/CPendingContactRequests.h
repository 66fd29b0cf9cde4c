// The requests to be added as a contact that have a dialog open, one per requester: a second request
// from the same person while the first is still being answered opens nothing more. UI thread only.
#pragma once

#include <map>
#include <string>

struct PendingContactRequest {
    int memId = 0;
    int groupId = 0;
    std::wstring companyName;
    std::wstring realName;
    std::wstring note;
    std::wstring account;
};

class CPendingContactRequests {
public:
    // False (and no change) when a dialog for this requester is already open.
    bool Open(const PendingContactRequest& request);
    // The dialog for the requester was answered or closed.
    void Close(int memId) { m_open.erase(memId); }
    const PendingContactRequest* Find(int memId) const;
    size_t Count() const { return m_open.size(); }
    void Clear() { m_open.clear(); }

private:
    std::map<int, PendingContactRequest> m_open;
};
