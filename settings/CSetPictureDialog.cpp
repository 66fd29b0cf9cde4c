/*
 * Offers pictures as tiles and turns the user's pick, or a freshly cut file, into one string for
 * the caller. An integer tag ties each tile either to a built-in picture or to an entry in
 * m_uploads, whose keys are the ids of the stored records. Picking a tile goes through Notify to
 * OnOptionSelected, which changes the preview and the remove button but not the result. A new file
 * goes through ChooseFile and AddPictureFile into the cropper, which reports each saved cut by
 * message. Confirm writes the result, and a cut takes precedence over the tiles there.
 */
#include "settings/CSetPictureDialog.h"

#include <cstdint>
#include <new>

#include "core/session/COrgMemData.h"
#include "core/session/CSessionData.h"
#include "core/dialogs/PictureFileCheck.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/FileHelper.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordStore.h"
#include "settings/HeadPictureFiles.h"
#include "settings/SystemSetRules.h"

namespace {

constexpr const wchar_t* kGroup = L"picgroup";

// Widening through intptr_t keeps the sign, so the built-in tags survive the round trip: -2
// becomes a huge unsigned value here, and TagOf narrows it back to -2.
UINT_PTR TagValue(int tag) {
    return static_cast<UINT_PTR>(static_cast<intptr_t>(tag));
}

int TagOf(const DuiLib::CControlUI* control) {
    return static_cast<int>(static_cast<intptr_t>(control->GetTag()));
}

}  // namespace

CSetPictureDialog::CSetPictureDialog(std::wstring* result)
    : CSkinnedDialog(L"AddAppDialog", L"setpic.xml"), m_result(result) {}

// The preview follows the profile's reference: an address shows its local copy, other text counts
// as a built-in name, and an empty one falls back to the member's sex. An address without a local
// copy leaves the skin's own preview in place.
void CSetPictureDialog::OnWindowInit() {
    AddPictureOption(HeadPictureFiles::kManHead, kManTag);
    AddPictureOption(HeadPictureFiles::kWomanHead, kWomanTag);
    std::map<int, std::string> stored;
    GetAllHeadIconList(stored);
    for (const auto& [id, reference] : stored) {
        const std::wstring address = Utf8ToWideString(reference);
        // A reference that is not an address gets no tile, but its record stays; only a missing
        // local copy leads to removal below.
        if (!HeadPictureFiles::IsAddress(address))
            continue;
        const std::wstring local = HeadPictureFiles::LocalPath(address);
        if (!local.empty() && FileExists(local)) {
            // The record id serves as both map key and tile tag, which lets RemoveSelected find
            // the entry and the record from the tile alone.
            m_uploads[id] = address;
            AddPictureOption(local, id);
        } else {
            RemoveHeadIcon(id);  // its copy is gone: nothing left to show or choose
        }
    }
    const CSessionData& session = CSessionData::Instance();
    const Msg::UserInfo& own = session.GetMyUserInfo();
    const std::wstring reference = Utf8ToWideString(own.memheadiconpath());
    if (HeadPictureFiles::IsAddress(reference)) {
        const std::wstring local = HeadPictureFiles::LocalPath(reference);
        if (!local.empty() && FileExists(local))
            ShowLarge(local);
    } else if (!reference.empty()) {
        ShowLarge(HeadPictureFiles::BuiltInName(reference));
    } else {
        const COrgMemData* me = session.GetMyMember();
        // An unknown member and a Sex of 0 both give the man's picture.
        ShowLarge(me != nullptr && me->Sex != 0 ? HeadPictureFiles::kWomanHead : HeadPictureFiles::kManHead);
    }
    // Stays off until OnOptionSelected sees an upload, since the built-in pictures cannot be
    // removed.
    if (DuiLib::CControlUI* remove = m_PaintManager.FindControl(L"btnremovepic"))
        remove->SetEnabled(false);
}

// The container is looked up before the tile is allocated, so a skin without it leaks nothing;
// after Add the container owns the tile. The shared group name makes the tiles exclude each other.
// Tag 7 gives the name "headpic7", tag -1 gives "headpic-1".
void CSetPictureDialog::AddPictureOption(const std::wstring& picture, int tag) {
    auto* tiles = m_PaintManager.FindControl<DuiLib::CContainerUI>(L"tlPicgroup");
    if (tiles == nullptr)
        return;
    auto* option = new DuiLib::COptionUI;
    option->SetPadding(RECT{8, 10, 0, 0});
    option->SetBkImage(picture.c_str());
    option->SetSelectedImage(L"small_head_select.png");
    option->SetHotImage(L"small_head_hot.png");
    option->SetPushedImage(L"small_head_push.png");
    option->SetFixedWidth(kOptionSidePx);
    option->SetFixedHeight(kOptionSidePx);
    option->SetGroup(kGroup);
    option->SetTag(TagValue(tag));
    option->SetName((L"headpic" + std::to_wstring(tag)).c_str());
    tiles->Add(option);
}

void CSetPictureDialog::ShowLarge(const std::wstring& picture) {
    if (DuiLib::CControlUI* large = m_PaintManager.FindControl(L"bkheadimg"))
        large->SetBkImage(picture.c_str());
}

// Null means that the skin has no tile container or that no tile is selected; children that are
// not options are passed over.
DuiLib::CControlUI* CSetPictureDialog::SelectedOption() const {
    auto* tiles = m_PaintManager.FindControl<DuiLib::CContainerUI>(L"tlPicgroup");
    if (tiles == nullptr)
        return nullptr;
    for (int i = 0; i < tiles->GetCount(); ++i) {
        auto* option = static_cast<DuiLib::COptionUI*>(tiles->GetItemAt(i)->GetInterface(L"Option"));
        if (option != nullptr && option->IsSelected())
            return option;
    }
    return nullptr;
}

void CSetPictureDialog::Notify(DuiLib::TNotifyUI& msg) {
    // Tiles are recognised by their parent because their own names vary with the tag.
    if (msg.sType == DUI_MSGTYPE_SELECTCHANGED && msg.pSender != nullptr &&
        msg.pSender->GetParent() != nullptr && msg.pSender->GetParent()->GetName() == L"tlPicgroup") {
        OnOptionSelected(msg.pSender);
        return;
    }
    CSkinnedDialog::Notify(msg);
}

void CSetPictureDialog::OnOptionSelected(DuiLib::CControlUI* option) {
    auto* box = static_cast<DuiLib::COptionUI*>(option->GetInterface(L"Option"));
    // A tile that has just lost the selection must not change the preview or the button.
    if (box == nullptr || !box->IsSelected())
        return;
    const int tag = TagOf(option);
    DuiLib::CControlUI* remove = m_PaintManager.FindControl(L"btnremovepic");
    if (tag == kManTag || tag == kWomanTag) {
        ShowLarge(tag == kManTag ? HeadPictureFiles::kManHead : HeadPictureFiles::kWomanHead);
        if (remove != nullptr)
            remove->SetEnabled(false);
    } else if (m_uploads.count(tag) != 0) {
        if (remove != nullptr)
            remove->SetEnabled(true);
        const std::wstring local = HeadPictureFiles::LocalPath(m_uploads[tag]);
        // The copy may have vanished since the window opened; the previous preview then stays.
        if (!local.empty() && FileExists(local))
            ShowLarge(local);
    }
    m_currentTag = tag;
}

void CSetPictureDialog::RemoveSelected() {
    DuiLib::CControlUI* option = SelectedOption();
    if (option == nullptr)
        return;
    // The tag is read first because Remove ends the tile, and the pointer must not be used after
    // that. With no tile selected afterwards, Confirm leaves the caller's string alone unless a
    // file went to the cropper.
    const int tag = TagOf(option);
    if (tag == kManTag || tag == kWomanTag)
        return;
    m_uploads.erase(tag);
    RemoveHeadIcon(tag);
    if (auto* tiles = m_PaintManager.FindControl<DuiLib::CContainerUI>(L"tlPicgroup"))
        tiles->Remove(option);
    if (DuiLib::CControlUI* remove = m_PaintManager.FindControl(L"btnremovepic"))
        remove->SetEnabled(false);
}

bool CSetPictureDialog::OnClick(const DuiLib::CDuiString& name) {
    using D = CSetPictureDialog;
    static const NamedRow<void(D&)> kRows[] = {
        {L"btnremovepic", [](D& d) { d.RemoveSelected(); }},
        {L"btnaddpic", [](D& d) { d.ChooseFile(); }},
        {L"okbtn", [](D& d) { d.Confirm(); }},
        {L"cancelbtn", [](D& d) { d.Close(kClosedCancel); }},
    };
    if (auto* handle = NamedRow<void(D&)>::Find(kRows, name.GetData())) {
        handle(*this);
        return true;
    }
    return false;
}

void CSetPictureDialog::ChooseFile() {
    // The file chooser runs its own message loop, during which this window can end. The hold tells
    // whether it did, and it is asked before any member is used again.
    DuiLib::CWindowHold hold(this);
    std::wstring path;
    if (!PictureFileCheck::Choose(m_hWnd, &path) || hold.WindowGone())
        return;
    AddPictureFile(path);
}

// The cut area fills the page holder, whose place is known before the page first shows.
RECT CSetPictureDialog::CutArea() const {
    DuiLib::CControlUI* area = m_PaintManager.FindControl(L"cutlayout");
    // An empty rectangle means the cut page has no layout yet, so the holder's inner area is used:
    // a holder at 10,40,310,340 with a border of 1 gives 11,41,309,339.
    if (area != nullptr && area->GetPos().right > area->GetPos().left)
        return area->GetPos();
    DuiLib::CControlUI* pages = m_PaintManager.FindControl(L"picselect");
    if (pages == nullptr)
        return RECT{0, 0, 0, 0};
    RECT r = pages->GetPos();
    const int border = pages->GetBorderSize();
    return RECT{r.left + border, r.top + border, r.right - border, r.bottom - border};
}

// A picture that does not load (damaged, too large, vanished) is said so rather than ignored.
bool CSetPictureDialog::AddPictureFile(const std::wstring& path) {
    int width = 0;
    int height = 0;
    // A null refusal means the file was accepted, with width and height filled in for the cropper.
    if (const wchar_t* refusal = PictureFileCheck::Refusal(path, &width, &height)) {
        ShowMessageBox(m_hWnd, 0, refusal, SystemSetRules::kNoticeCaption);
        return false;
    }
    if (auto* pages = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"picselect"))
        pages->SelectItem(1);
    // Drops the cut of an earlier file, so Confirm cannot hand it out for the new one.
    m_newestCut.clear();
    if (!m_cropper.Place(m_hWnd, path, width, height, CutArea()))
        return false;
    // Set only once the cropper has taken the file; if the first file cannot be placed, OK still
    // goes by the selected tile.
    m_cropped = true;
    ShowWindow(m_hWnd, SW_SHOW);
    SetFocus(m_hWnd);
    return true;
}

void CSetPictureDialog::Confirm() {
    // The result is written before Close ends the window. Without a result string, or without any
    // choice, the window still closes with OK and writes nothing.
    if (m_result != nullptr) {
        if (m_cropped) {
            *m_result = m_cropper.IsOpen() ? m_cropper.CropFilePath() : m_newestCut;
        } else if (DuiLib::CControlUI* option = SelectedOption()) {
            const int tag = TagOf(option);
            if (tag == kManTag)
                *m_result = HeadPictureFiles::kManHead;
            else if (tag == kWomanTag)
                *m_result = HeadPictureFiles::kWomanHead;
            else if (tag != kNoPictureTag && m_uploads.count(tag) != 0)
                *m_result = m_uploads[tag];
        }
    }
    Close(kClosedOk);
}

LRESULT CSetPictureDialog::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    if (uMsg == ProgramMessage::kCutPictureSaved && m_cropper.IsOpen()) {
        // The path is copied so that it is still there for Confirm after the cropper has closed.
        m_newestCut = m_cropper.CropFilePath();
        if (!m_newestCut.empty())
            ShowLarge(m_newestCut);
    }
    return 0;
}

// The cropper is a window of its own over the cut area: it follows when this window moves.
LRESULT CSetPictureDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CSkinnedDialog::HandleMessage(uMsg, wParam, lParam);
    if (uMsg == WM_MOVE || uMsg == WM_SIZE)
        m_cropper.Follow(CutArea());
    return result;
}

LRESULT CSetPictureDialog::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The cropper is a separate window, so it is closed before the base class goes on with closing
    // this one.
    CloseCropper();
    return CSkinnedDialog::OnClose(uMsg, wParam, lParam, bHandled);
}

void CSetPictureDialog::CloseCropper() {
    m_cropper.Close();
}
