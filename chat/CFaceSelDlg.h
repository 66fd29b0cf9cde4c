// The emoticon picker: a borderless window with the face grid and, when the table has more faces than
// one page holds, page buttons. It closes when it loses activation; on closing it sends 1127 to its
// parent, which reads the pick before the window goes.
#pragma once

#include <UIlib.h>

#include <string>

#include "chat/CFaceCtrl.h"
#include "foundation/ProgramMessages.h"

class CFaceSelDlg : public DuiLib::WindowImplBase {
public:
    CFaceSelDlg() = default;
    ~CFaceSelDlg() override = default;

    int GetFaceId() const { return m_faceId; }
    int GetFaceNumber() const { return m_faceNumber; }
    const std::wstring& GetFacePath() const { return m_facePath; }
    DuiLib::CFaceCtrl* GetFaceCtrl() const { return m_faceCtrl; }

protected:
    LPCTSTR GetWindowClassName() const override { return L"ZE_DUI_FACE"; }
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override { return L"FaceSelDlg.xml"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

private:
    void UpdatePaging();

    DuiLib::CFaceCtrl* m_faceCtrl = nullptr;
    int m_faceId = -1;
    int m_faceNumber = -1;
    std::wstring m_facePath;
};
