// The business card: a small window beside a list that shows a person's picture, names, company,
// signature and ways to reach them from the session data and the record store's card cache, asks the
// server for a card that is missing or cached in an earlier run, fetches a head picture the server
// names, copies a clicked text to the clipboard, and closes itself a second after the pointer has left
// it. One card at a time.
#pragma once

#include <string>

#include "foundation/CCardDialog.h"

class CVCardDialog : public CCardDialog {
public:
    explicit CVCardDialog(HWND owner);
    ~CVCardDialog() override;

    // The card on screen, or null.
    static CVCardDialog* Current();

    void LoadMember(int memId);
    int MemberId() const { return m_memId; }

protected:
    void InitWindow() override;
    void OnGone() override;
    LRESULT HandleCardMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    // The labels from the card cache; false when the store has no card for the person.
    bool FillFromStore(int& updateStamp);
    void SetLabel(const wchar_t* name, const std::string& utf8);
    void ShowHeadPicture(const std::string& address);
    void OnHeadDownloaded(int memId, bool success);

    int m_memId = 0;
    std::wstring m_downloadPath;  // the head picture being fetched for m_memId
};
