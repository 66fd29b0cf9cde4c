// The peer card on the right, the title, the head pictures and the presence tips.
#include "chat/ChatDialog.h"

#include <new>

#include "Msg.pb.h"
#include "chat/ChatDialogRules.h"
#include "core/config/CClientConfig.h"
#include "core/workers/CHttpDownload.h"
#include "core/wire/COperatorApp.h"
#include "core/session/CSessionData.h"
#include "core/workers/CTimeSync.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/FileHelper.h"
#include "foundation/ShowHtmlEscape.h"
#include "win32/utf8.h"
#include "recordstore/RecordStore.h"
#include "foundation/ProgramMessages.h"

namespace {

// Fills the peer card, the window title, the two head pictures and the presence tip from session
// data and the stored member record. FillMemberCard and FillVisitorCard both set a built-in head
// first and end in ShowOwnHead; a stored icon or a finished download may replace a head
// afterwards. ShowHeadPicture leaves the target path in m_peerHeadPath or m_ownHeadPath, where
// OnHeadDownloaded picks it up. The change handlers touch the tip and, for members, the shake
// button. Control pointers may be null, so they are tested before use.
constexpr int kOffline = 3;

std::wstring NameOf(const CUserBriefData& person) {
    return person.RealName ? *person.RealName : std::wstring();
}

}  // namespace

// A visitor is looked up among the temporary users alone; otherwise the member data is tried
// before the brief data of an outside person. An unknown peer, or one without a stored name, gives
// an empty string.
std::wstring ChatDialog::PeerName() const {
    CSessionData& session = Session();
    if (m_kind == ChatDialogRules::kVisitorKind) {
        const CTempUserData* visitor = session.FindTempUser(m_peerId);
        return visitor != nullptr && visitor->Name ? *visitor->Name : std::wstring();
    }
    if (const COrgMemData* member = session.FindMember(m_peerId)) {
        return member->GetName();
    }
    if (const CUserBriefData* person = session.FindUserBrief(m_peerId)) {
        return NameOf(*person);
    }
    return std::wstring();
}

// The window text and the name label change together or not at all. When the peer is not found, or
// a member's department is not, `known` stays false and the earlier title remains.
void ChatDialog::ShowTitle() {
    CSessionData& session = Session();
    std::wstring title;
    bool known = false;
    if (m_kind == ChatDialogRules::kVisitorKind) {
        if (const CTempUserData* visitor = session.FindTempUser(m_peerId)) {
            title = visitor->Name ? *visitor->Name : std::wstring();
            known = true;
        }
    } else if (const COrgMemData* member = session.FindMember(m_peerId)) {
        const COrgDepData* dep = session.FindDepartment(member->DepId);
        if (dep != nullptr) {
            const std::wstring depName = dep->GetName();
            title = ChatDialogRules::MemberTitle(member->GetName(), &depName);
            known = true;
        }
    } else if (const CUserBriefData* person = session.FindUserBrief(m_peerId)) {
        title = NameOf(*person);
        known = true;
    }
    if (!known) {
        return;
    }
    ::SetWindowTextW(m_hWnd, title.c_str());
    if (m_memName != nullptr) {
        m_memName->SetText(title.c_str());
    }
}

void ChatDialog::ShowTip(const std::wstring& text) {
    if (m_tipText != nullptr) {
        m_tipText->SetText(text.c_str());
    }
    if (m_layoutTip != nullptr) {
        m_layoutTip->SetVisible(true);
    }
}

void ChatDialog::FillMemberCard(bool askServer) {
    CSessionData& session = Session();
    const COrgMemData* member = session.FindMember(m_peerId);
    // The brief data is looked up when no member was found, so inside the block below a null
    // `member` means `person` is set.
    const CUserBriefData* person = member == nullptr ? session.FindUserBrief(m_peerId) : nullptr;
    const wchar_t* head = ChatDialogRules::kManHead;
    if (member != nullptr || person != nullptr) {
        const std::wstring name = member != nullptr ? member->GetName() : NameOf(*person);
        const int pcState = member != nullptr ? member->DeskState : person->DeskState;
        const int mobileState = member != nullptr ? member->MobileState : person->MobileState;
        const ChatDialogRules::Tip tip = ChatDialogRules::CardTip(name, pcState, mobileState);
        if (tip.show) {
            ShowTip(tip.text);
            // Here a tip can take the shake button away but does not give it back; OnMemberChanged
            // sets it both ways.
            if (!tip.shakeEnabled && m_shockBtn != nullptr) {
                m_shockBtn->SetEnabled(false);
            }
        }
        const int sex = member != nullptr ? member->Sex : person->Sex;
        // Zero selects the man's head and other values the woman's. A peer found in neither list
        // keeps the man's head chosen above.
        head = sex != 0 ? ChatDialogRules::kWomanHead : ChatDialogRules::kManHead;
    }
    if (m_hisHead != nullptr) {
        m_hisHead->SetBkImage(head);
    }
    // Must follow the built-in head: a stored icon replaces it, and in the other order the
    // built-in picture would cover the real one.
    FillStoredCard(askServer);
    ShowOwnHead();
}

// Shows what the local store holds. Without a record the card's lines stay untouched and, if
// `askServer` is set, the data is requested. With `askServer` false no request goes out, so the
// card can be refilled from the store without starting another round.
void ChatDialog::FillStoredCard(bool askServer) {
    std::string headIcon, compName, compAddr, tel, phone, email, webSite, signature;
    int rights = 0, privateRights = 0, updateTime = 0;
    const bool stored = GetMemberInfo(m_peerId, headIcon, compName, compAddr, rights, tel, phone, email,
                                      webSite, signature, privateRights, updateTime);
    if (!stored) {
        if (askServer) {
            Sender().SendMemberInfoRequest(m_peerId);
        }
        return;
    }
    struct Line {
        DuiLib::CControlUI* label;
        const wchar_t* prefix;
        const std::string* value;
    };
    // The three contact lines differ in label, picture tag and value, so one loop serves them. An
    // empty phone number, for example, becomes the phone picture tag followed by "(空)". The
    // tooltip gets the plain text, since the escaping is meant for the label's mark-up.
    for (const Line& line : {Line{m_tel, ChatDialogRules::kTelPrefix, &tel},
                             Line{m_phone, ChatDialogRules::kPhonePrefix, &phone},
                             Line{m_email, ChatDialogRules::kEmailPrefix, &email}}) {
        std::wstring text = win32::Utf8ToWideText(*line.value);
        if (text.empty()) {
            text = ChatDialogRules::kEmptyCardLine;
        }
        if (line.label != nullptr) {
            line.label->SetToolTip(text.c_str());
            // The card's lines read tags: what the server sent is shown as text, never as mark-up.
            line.label->SetText((line.prefix + EscapeShowHtml(text)).c_str());
        }
    }
    const std::wstring description = win32::Utf8ToWideText(signature);
    if (m_description != nullptr) {
        m_description->SetText(description.c_str());
    }
    if (m_layoutDesc != nullptr) {
        // An empty signature gives the layout 60 pixels, one with text 80.
        m_layoutDesc->SetFixedHeight(description.empty() ? ChatDialogRules::kNoDescriptionHeightPx
                                                         : ChatDialogRules::kDescriptionHeightPx);
    }
    if (!headIcon.empty()) {
        ShowHeadPicture(headIcon, true);
    }
    // A record whose update time differs from this session's first sync stamp is requested again.
    // Its values are already on the card by now, so the user sees the older data while the answer
    // is on its way.
    if (askServer && static_cast<int64_t>(updateTime) != CTimeSync::Instance().GetFirstSyncStamp()) {
        Sender().SendMemberInfoRequest(m_peerId);
    }
}

// No stored record is read for a visitor: the contact lines show the empty placeholder and the
// description is cleared. The tip appears here just for a visitor who is off line.
void ChatDialog::FillVisitorCard() {
    if (const CTempUserData* visitor = Session().FindTempUser(m_peerId)) {
        if (visitor->State == kOffline) {
            ShowTip(ChatDialogRules::VisitorCardTip(visitor->Name ? *visitor->Name : std::wstring()));
        }
    }
    if (m_hisHead != nullptr) {
        m_hisHead->SetBkImage(ChatDialogRules::kManHead);
    }
    for (auto [label, prefix] :
         {std::pair{m_tel, ChatDialogRules::kTelPrefix}, std::pair{m_phone, ChatDialogRules::kPhonePrefix},
          std::pair{m_email, ChatDialogRules::kEmailPrefix}}) {
        if (label != nullptr) {
            label->SetToolTip(ChatDialogRules::kEmptyCardLine);
            label->SetText((std::wstring(prefix) + ChatDialogRules::kEmptyCardLine).c_str());
        }
    }
    if (m_description != nullptr) {
        m_description->SetText(L"");
    }
    if (m_layoutDesc != nullptr) {
        m_layoutDesc->SetFixedHeight(ChatDialogRules::kNoDescriptionHeightPx);
    }
    ShowOwnHead();
}

// The icon in the user's own record comes first. Without one, the sex in the member data picks a
// built-in head, and the man's head also serves when that member data is not found.
void ChatDialog::ShowOwnHead() {
    CSessionData& session = Session();
    const Msg::UserInfo& own = session.GetMyUserInfo();
    if (own.has_memheadiconpath() && !own.memheadiconpath().empty()) {
        ShowHeadPicture(own.memheadiconpath(), false);
        return;
    }
    const COrgMemData* self = session.FindMember(own.memid());
    if (m_myHead != nullptr) {
        m_myHead->SetBkImage(self != nullptr && self->Sex != 0 ? ChatDialogRules::kWomanHead
                                                               : ChatDialogRules::kManHead);
    }
}

// A head picture named by an address is kept in the user's picture folder under a name reduced to its
// last component, so a crafted address cannot reach a file beside or above the program.
void ChatDialog::ShowHeadPicture(const std::string& iconUtf8, bool peer) {
    // `peer` selects three things that must agree: the control, the remembered path and the
    // download cookie.
    DuiLib::CControlUI* target = peer ? m_hisHead : m_myHead;
    if (target == nullptr) {
        return;
    }
    const std::wstring icon = win32::Utf8ToWideText(iconUtf8);
    bool builtIn = false;
    const std::wstring name = ChatDialogRules::HeadPictureName(icon, &builtIn);
    // A built-in picture is set by its bare name, without the picture folder or a download.
    if (builtIn) {
        target->SetBkImage(name.c_str());
        return;
    }
    const std::wstring& folder = CClientConfig::Instance().picturesFolder;
    if (name.empty() || folder.empty()) {
        return;
    }
    // A separator is added if the folder lacks one: "pics" and "a.png" give "pics/a.png", while
    // "pics/" gives the same path without a second slash. Calling back() needs the empty-folder
    // check above.
    const std::wstring local = folder + (folder.back() == L'/' || folder.back() == L'\\' ? L"" : L"/") + name;
    // A file of that name already in the folder is used as it is and saves the download.
    if (FileExists(local)) {
        target->SetBkImage(local.c_str());
        return;
    }
    if (!ChatDialogRules::IsDownloadableAddress(icon)) {
        return;
    }
    (peer ? m_peerHeadPath : m_ownHeadPath) = local;
    // The cookie comes back in OnHeadDownloaded, which compares it with m_peerId to tell the two
    // heads apart.
    const int cookie = peer ? m_peerId : Session().GetMyUserInfo().memid();
    auto* download = new (std::nothrow) CHttpDownload(icon, local, cookie, m_hWnd);
    if (download != nullptr) {
        // Set before Start: once the thread runs, the object belongs to it and is not touched here
        // again.
        download->SetAutoDelete(1);
        if (!download->Start()) {
            delete download;  // no thread to delete it
        }
    }
}

// A failed download leaves the present picture in place. A cookie equal to the peer's id updates
// the peer's head, and a different one counts as the user's own.
void ChatDialog::OnHeadDownloaded(WPARAM cookie, LPARAM success) {
    if (success == 0) {
        return;
    }
    if (static_cast<int>(cookie) == m_peerId) {
        if (m_hisHead != nullptr && !m_peerHeadPath.empty()) {
            m_hisHead->SetBkImage(m_peerHeadPath.c_str());
        }
    } else if (m_myHead != nullptr && !m_ownHeadPath.empty()) {
        m_myHead->SetBkImage(m_ownHeadPath.c_str());
    }
}

void ChatDialog::OnMemberChanged(int memId) {
    if (memId != m_peerId || m_kind != ChatDialogRules::kMemberKind) {
        return;
    }
    CSessionData& session = Session();
    // Left unset here: both found branches fill it, and the last branch returns before it is read.
    ChatDialogRules::Tip tip;
    if (const COrgMemData* member = session.FindMember(m_peerId)) {
        tip = ChatDialogRules::PresenceChangeTip(member->GetName(), member->DeskState, member->MobileState);
    } else if (const CUserBriefData* person = session.FindUserBrief(m_peerId)) {
        tip = ChatDialogRules::PresenceChangeTip(NameOf(*person), person->DeskState, person->MobileState);
    } else {
        return;
    }
    // A change that calls for no tip also hides an older one, so an "off line" text does not
    // outlast the peer's return.
    if (tip.show) {
        ShowTip(tip.text);
    } else if (m_layoutTip != nullptr) {
        m_layoutTip->SetVisible(false);
    }
    if (m_shockBtn != nullptr) {
        // Set in both directions, so a button disabled by FillMemberCard comes back when the new
        // state allows shakes.
        m_shockBtn->SetEnabled(tip.shakeEnabled);
    }
}

// The visitor window keeps its shake button disabled: a shake goes to a member id, never to a visitor.
void ChatDialog::OnVisitorStateChanged(int visitorId) {
    if (visitorId != m_peerId || m_kind != ChatDialogRules::kVisitorKind) {
        return;
    }
    const CTempUserData* visitor = Session().FindTempUser(m_peerId);
    if (visitor == nullptr) {
        return;
    }
    const ChatDialogRules::Tip tip =
        ChatDialogRules::VisitorChangeTip(visitor->Name ? *visitor->Name : std::wstring(), visitor->State);
    // As for members, no tip means that the one still showing is taken down.
    if (tip.show) {
        ShowTip(tip.text);
    } else if (m_layoutTip != nullptr) {
        m_layoutTip->SetVisible(false);
    }
}

void ChatDialog::OnVisitorBlocked(int visitorId, int result) {
    if (visitorId != m_peerId || m_kind != ChatDialogRules::kVisitorKind) {
        return;
    }
    // Zero and negative results are failures: the user is told and the window stays open. A
    // positive result closes it.
    if (result <= 0) {
        ShowMessageBox(m_hWnd, kNoticeBox, ChatDialogRules::kBlockFailedText, kNoticeCaption);
        return;
    }
    CloseWindow();
}
