// The company logo cropper ("AddAppDialog", skin "setorgpic.xml"): the chosen picture in the core's
// cropper over "cutlayout", the latest cut shown in "orgpic", another file chosen with "btnaddpic".
// OK gives the caller the path of the latest cut and ends with 1; with no cut to give (the picture
// could not be shown) OK ends as cancel does, with 2. Modal, opened by the management centre.
#pragma once

#include <string>

#include "core/dialogs/CCropperHost.h"
#include "organisation/manage/CManageChildDialog.h"

class CSetOrgPictureDialog : public CManageChildDialog {
public:
    CSetOrgPictureDialog(const std::wstring& background, DWORD colour);

    void SetPicturePath(const std::wstring& path) { m_picturePath = path; }
    void SetResultString(std::wstring* result) { m_result = result; }

protected:
    LPCTSTR GetWindowClassName() const override;
    void OnInit() override {}
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    RECT CutArea();
    // False when the picture could not be put into the cropper.
    bool PlaceCropper(const std::wstring& path);
    void ChooseFile();
    void Confirm();

    std::wstring m_picturePath;
    std::wstring* m_result = nullptr;
    CCropperHost m_cropper;
};
