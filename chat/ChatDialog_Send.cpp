// Sending a message with its limits, and window shakes sent and received.
#include "chat/ChatDialog.h"

#include <mmsystem.h>

#include <cwchar>

#include "chat/CChatMarkup.h"
#include "chat/ChatDialogRules.h"
#include "chat/RichEditOperations.h"
#include "core/interfaces/IChatHost.h"
#include "core/wire/COperatorApp.h"
#include "core/session/CSessionData.h"
#include "foundation/CommonHelper.h"
#include "foundation/FileHelper.h"
#include "foundation/TextConvert.h"
#include "foundation/ProgramMessages.h"

namespace {

// Sends the input box's content and handles window shakes in both directions. SendInput takes the
// checked markup, shows it locally, then sends it through the host's upload task or directly
// through SendMarkup, by window kind and pictures. SendShake is limited by time and by the peer's
// presence, and m_shakeSent with m_lastShakeSent carries that limit between calls. A received
// shake is played by m_shake, which StartShakeMotion starts and StepShakeMotion advances.
constexpr int kOffline = 3;

std::wstring FailedPictureToken() {
    return CChatMarkup::FaceFileToken(std::to_wstring(CChatMarkup::kFailedPictureFaceId));
}

// Without an installed host the user counts as signed out.
bool IsSignedIn() {
    IChatHost* main = IChatHost::Installed();
    return main != nullptr && main->IsSignedIn();
}

}  // namespace

void ChatDialog::SendInput() {
    if (m_input == nullptr) {
        return;
    }
    std::wstring markup;
    std::vector<std::wstring> sources;
    // A false result means there is nothing to send, and the input box is not cleared here.
    if (!TakeSendableInput(IsSignedIn(), m_kind, markup, sources)) {
        return;
    }
    // For a visitor, one id goes to both the shown message and the sent one, so the two can be
    // matched. A member's message is shown with an empty id.
    const std::string msgId = NewGuidString();
    ShowSentMessage(markup, m_peerId, m_kind,
                    m_kind == ChatDialogRules::kVisitorKind ? msgId : std::string());
    m_input->SetText(L"");
    m_input->SetFocus();

    std::list<std::wstring> pictures(sources.begin(), sources.end());
    IChatHost* main = IChatHost::Installed();
    // When this returns true, a member's message goes with its pictures to the upload task, which
    // takes the place of SendMarkup; otherwise the markup is sent at once.
    if (ReplaceFaceFiles(markup, pictures)) {
        if (m_kind == ChatDialogRules::kMemberKind) {
            if (main != nullptr) {
                main->StartMsgUploadTask(ChatDialogRules::kPersonalChatType, m_peerId, markup, pictures);
            }
        } else {
            // The upload sends member chat only; a visitor's message stays on the visitor channel, and
            // a local picture the visitor could never fetch (and whose path is the user's business)
            // goes as the picture-not-available face.
            for (const std::wstring& picture : pictures) {
                ReplaceAllW(markup, CChatMarkup::PictureToken(picture), FailedPictureToken());
            }
            SendMarkup(markup, msgId);
        }
    } else {
        SendMarkup(markup, msgId);
    }
    if (main != nullptr) {
        main->AddRecentConversation(m_peerId, ChatDialogRules::ConversationType(m_kind));
    }
}

// Text that cannot be converted to UTF-8 is not sent. The window kind picks the channel, and
// `msgId` is used for visitors alone.
void ChatDialog::SendMarkup(const std::wstring& markup, const std::string& msgId) {
    std::string bytes;
    if (!WideToUtf8(markup.c_str(), bytes)) {
        return;
    }
    COperatorApp& op = Sender();
    if (m_kind == ChatDialogRules::kVisitorKind) {
        op.SendTempMessage(m_peerId, bytes.data(), bytes.size(), msgId);
    } else {
        op.SendChatMessage(ChatDialogRules::kPersonalChatType, m_peerId, bytes.data(), bytes.size());
    }
}

void ChatDialog::SendShake() {
    if (m_kind != ChatDialogRules::kMemberKind) {
        return;  // shakes go to members and outside persons only
    }
    const DWORD now = timeGetTime();
    // The time limit is checked before presence. With the last shake at 10000 ms, a try at 14000
    // is refused and one at 15000 passes.
    if (!ChatDialogRules::ShakeAllowed(m_shakeSent, m_lastShakeSent, now)) {
        AppendNotice(ChatDialogRules::kShakeTooOftenNotice);
        return;
    }
    CSessionData& session = Session();
    bool online = false;
    if (const COrgMemData* member = session.FindMember(m_peerId)) {
        // The desktop state alone counts; a peer who is on line just on a mobile gets no shake. An
        // unknown peer counts as off line.
        online = member->DeskState != kOffline;
    } else if (const CUserBriefData* person = session.FindUserBrief(m_peerId)) {
        online = person->DeskState != kOffline;
    }
    if (!online) {
        AppendNotice(ChatDialogRules::kShakePeerOfflineNotice);
        return;
    }
    Sender().SendShakeMsgNotify(m_peerId);
    AppendNotice(ChatDialogRules::kShakeSentNotice);
    // Recorded after a shake really went out, so refused tries do not lengthen the wait.
    m_lastShakeSent = now;
    m_shakeSent = true;
}

void ChatDialog::PlayReceivedShake() {
    CSessionData& session = Session();
    const COrgMemData* member = session.FindMember(m_peerId);
    const CUserBriefData* person = member == nullptr ? session.FindUserBrief(m_peerId) : nullptr;
    // An unknown sender costs just the notice; the window still comes up and shakes.
    if (member != nullptr || person != nullptr) {
        const std::wstring name =
            member != nullptr ? member->GetName() : (person->RealName ? *person->RealName : std::wstring());
        wchar_t notice[512];
        std::swprintf(notice, sizeof(notice) / sizeof(notice[0]), ChatDialogRules::kShakeReceivedFormat,
                      name.c_str());
        AppendNotice(notice);
    }
    ShowAndActivate();
    FlashIfNotInFront();
    StartShakeMotion();
}

// The shake moves on a timer, so the window keeps painting and answering while it shakes.
void ChatDialog::StartShakeMotion() {
    // StepShakeMotion must pass the same window and timer id, since both calls serve one running
    // motion.
    m_shake.Start(m_hWnd, ProgramTimer::kShakeMotion);
}

void ChatDialog::StepShakeMotion() {
    m_shake.Step(m_hWnd, ProgramTimer::kShakeMotion);
}
