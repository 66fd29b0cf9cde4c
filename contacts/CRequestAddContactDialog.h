// The dialog of a request to be added as someone's contact: the user agrees, choosing the outside
// group that will hold the requester, or refuses with a reason. Modeless, one per requester; closing it
// without an answer sends nothing.
#pragma once

#include <functional>

#include "contacts/CGroupFormDialog.h"
#include "core/session/CPendingContactRequests.h"

class CRequestAddContactDialog : public CGroupFormDialog {
public:
    CRequestAddContactDialog(const std::wstring& background, DWORD colour);
    ~CRequestAddContactDialog() override;

    // Keeps a copy of the request it shows.
    void SetRequest(const PendingContactRequest& request);
    // Called once when the dialog goes, answered or not.
    void SetOnEnded(std::function<void(int requesterId)> ended) { m_ended = std::move(ended); }

    // The request text above the note: who asks, by name and account.
    static std::wstring RequestText(const PendingContactRequest& request);

protected:
    void OnInit() override;
    void Apply() override;
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    void ShowAnswerControls(bool agree);

    PendingContactRequest m_request;
    std::function<void(int)> m_ended;
};
