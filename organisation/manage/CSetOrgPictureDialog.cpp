/*
 * Shows a picture in a cropper window laid over the dialog and hands the path of the cut to the
 * caller. The first picture is placed at window initialisation, so its path must be set before
 * that; later ones come through ChooseFile. A message from the cropper refreshes the preview, and
 * Confirm asks the cropper for the path again. The cropper has to be moved and closed along with
 * this dialog.
 */
#include "organisation/manage/CSetOrgPictureDialog.h"

#include "core/dialogs/PictureFileCheck.h"
#include "foundation/ProgramMessages.h"

CSetOrgPictureDialog::CSetOrgPictureDialog(const std::wstring& background, DWORD colour)
    : CManageChildDialog(background, colour, L"setorgpic.xml") {}

LPCTSTR CSetOrgPictureDialog::GetWindowClassName() const {
    return L"AddAppDialog";
}

void CSetOrgPictureDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_WINDOWINIT) {
        // The crop area has its place only once the window is laid out.
        if (!m_picturePath.empty())
            PlaceCropper(m_picturePath);
        // A picture that could not be placed leaves the dialog open, so another can be chosen.
        return;
    }
    if (msg.sType != DUI_MSGTYPE_CLICK || msg.pSender == nullptr)
        return;
    const DuiLib::CDuiString& name = msg.pSender->GetName();
    if (name == L"closebtn" || name == L"cancelbtn")
        Close(kClosed);
    else if (name == L"okbtn")
        Confirm();
    else if (name == L"btnaddpic")
        ChooseFile();
}

RECT CSetOrgPictureDialog::CutArea() {
    DuiLib::CControlUI* area = Find(L"cutlayout");
    return area != nullptr ? area->GetPos() : RECT{0, 0, 0, 0};
}

bool CSetOrgPictureDialog::PlaceCropper(const std::wstring& path) {
    int width = 0;
    int height = 0;
    // This check also supplies the width and height that Place needs, so it has to come first.
    if (PictureFileCheck::Refusal(path, &width, &height) != nullptr)
        return false;
    if (!m_cropper.Place(m_hWnd, path, width, height, CutArea()))
        return false;
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetFocus(m_hWnd);
    return true;
}

void CSetOrgPictureDialog::ChooseFile() {
    // Taken before the file dialog runs, because this window may close meanwhile; after that no
    // member may be touched.
    DuiLib::CWindowHold hold(this);
    std::wstring path;
    if (!PictureFileCheck::Choose(m_hWnd, &path) || hold.WindowGone())
        return;
    // The current cut stays when the new file is refused.
    if (const wchar_t* refusal = PictureFileCheck::Refusal(path, nullptr, nullptr)) {
        Tell(refusal);
        return;
    }
    // The file is checked a second time there, now to get its size.
    PlaceCropper(path);
}

void CSetOrgPictureDialog::Confirm() {
    const std::wstring cut = m_cropper.CropFilePath();
    if (cut.empty()) {
        Close(kClosed);
        return;
    }
    // Written before Close, so the path is in place when the caller sees kOk.
    if (m_result != nullptr)
        *m_result = cut;
    Close(kOk);
}

LRESULT CSetOrgPictureDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The message serves only as a signal: the path is asked of the cropper. With no cut, the
    // preview keeps its picture.
    if (uMsg == ProgramMessage::kCutPictureSaved) {
        const std::wstring cut = m_cropper.CropFilePath();
        if (DuiLib::CControlUI* preview = Find(L"orgpic"); preview != nullptr && !cut.empty())
            preview->SetBkImage(cut.c_str());
        return 0;
    }
    // The base class handles a move or new size before the crop area is read.
    const LRESULT result = CManageChildDialog::HandleMessage(uMsg, wParam, lParam);
    // The cropper is a window of its own over the crop area: it follows when this window moves.
    if (uMsg == WM_MOVE || uMsg == WM_SIZE)
        m_cropper.Follow(CutArea());
    return result;
}

LRESULT CSetOrgPictureDialog::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The cropper goes first, while the window it lies over still exists.
    m_cropper.Close();
    return CManageChildDialog::OnClose(uMsg, wParam, lParam, bHandled);
}
