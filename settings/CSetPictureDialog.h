// The own-picture window ("AddAppDialog", skin "setpic.xml"): the built-in pictures and the user's
// earlier uploads to choose from, removing an upload, and a new file cut to shape in the cropper. OK
// leaves the choice in the caller's string: a built-in name, an earlier upload's address, or the path
// of the newest cut. Modal; owns its cropper.
#pragma once

#include <map>
#include <string>

#include "core/dialogs/CCropperHost.h"
#include "core/dialogs/CSkinnedDialog.h"

class CSetPictureDialog : public CSkinnedDialog {
public:
    static constexpr int kManTag = -1;
    static constexpr int kWomanTag = -2;
    static constexpr int kNoPictureTag = -1000;
    static constexpr int kOptionSidePx = 50;

    explicit CSetPictureDialog(std::wstring* result);

    // A chosen picture file: checked, then shown in the cropper. False when it was refused.
    bool AddPictureFile(const std::wstring& path);

protected:
    bool OnClick(const DuiLib::CDuiString& name) override;
    void OnWindowInit() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void AddPictureOption(const std::wstring& picture, int tag);
    DuiLib::CControlUI* SelectedOption() const;
    void OnOptionSelected(DuiLib::CControlUI* option);
    void RemoveSelected();
    void ChooseFile();
    void Confirm();
    RECT CutArea() const;
    void ShowLarge(const std::wstring& picture);
    void CloseCropper();

    std::wstring* m_result;
    int m_currentTag = -1;
    std::map<int, std::wstring> m_uploads;
    CCropperHost m_cropper;
    bool m_cropped = false;  // a file went to the cropper: OK gives its newest cut
    std::wstring m_newestCut;
};
