// What every receive handler is given, and the handlers themselves, one group per subsystem file
// (ReceiveHandlers_<subsystem>.cpp). A handler parses its body, changes the session data, posts its
// notifications and sends follow-up requests; it never waits for the network and never shows a modal
// box inside the engine's dispatch (such a row is marked deferred in the table).
#pragma once

#include <windows.h>

#include <string>
#include "foundation/ProgramMessages.h"

class COperatorApp;
class CSessionData;
class MainWindowCalls;
namespace ChatMsgPack {
class FullDuplex_s2c;
}  // namespace ChatMsgPack
struct TipSwitches;
class CUserBriefData;
namespace Msg {
class UserBriefAndState;
}  // namespace Msg

struct ReceiveContext {
    COperatorApp& sender;
    CSessionData& session;
    HWND mainWindow;  // may be null: then nothing is posted
    // The main window's direct calls; null (tests of the handlers alone) skips them.
    MainWindowCalls* window = nullptr;

    // Posts to the main window, which hands the message on to every registered window on its thread.
    void PostAndBroadcast(UINT message, WPARAM wParam, LPARAM lParam) const;
    // The notification switches (sounds, pop-ups, tips) the handlers obey.
    const TipSwitches& Tips() const;
    // Posts to the main window alone.
    void PostToMain(UINT message, WPARAM wParam, LPARAM lParam) const;

    // The message of the body; false when it does not parse (the handler then does nothing at all).
    template <typename Message>
    static bool Parse(const std::string& body, Message& message) {
        return message.ParseFromString(body);
    }
};

// The loading chain after a sign-in.
void OnOrganizeResponse(ReceiveContext& context, const std::string& body);
void OnContactResponse(ReceiveContext& context, const std::string& body);
void OnCommunityGroupResponse(ReceiveContext& context, const std::string& body);
void OnGetUserNameSexResponse(ReceiveContext& context, const std::string& body);
void OnGetAllContactLoginInfoResp(ReceiveContext& context, const std::string& body);
void OnGetAppInfoResponse(ReceiveContext& context, const std::string& body);

// Presence and own profile.
void OnMemberStateNotify(ReceiveContext& context, const std::string& body);
void OnGetUserInfoStateResponse(ReceiveContext& context, const std::string& body);
void OnMemberInfoResponse(ReceiveContext& context, const std::string& body);
void OnUpdateMyInfoResp(ReceiveContext& context, const std::string& body);
void OnUpdateMyHeadIconResp(ReceiveContext& context, const std::string& body);
void OnUpdateMyWorkSignResp(ReceiveContext& context, const std::string& body);
void OnKickMemberNotify(ReceiveContext& context, const std::string& body);
// A new outside-person record from a person and presence the server sent; the caller owns it.
CUserBriefData* NewOutsidePerson(const Msg::UserBriefAndState& info);

// Chat, shakes, peer signals and web visitors.
void OnChatMessageS2c(ReceiveContext& context, const std::string& body);
void OnShakeMsgNotifyS2c(ReceiveContext& context, const std::string& body);
void OnFullDuplexS2c(ReceiveContext& context, const std::string& body);
void OnTempStateNotifyS2c(ReceiveContext& context, const std::string& body);
void OnTempMessageW2c(ReceiveContext& context, const std::string& body);
void OnGetTempUserInfoResponse(ReceiveContext& context, const std::string& body);
void OnShieldTempUserMsgResponse(ReceiveContext& context, const std::string& body);
// The tip of a peer signal that offers an offline file: "【name】给你发送了离线文件", or empty.
std::wstring OfflineFileTipText(const CSessionData& session, const ChatMsgPack::FullDuplex_s2c& signal);

// Trade, approval and bulletin pushes.
void OnWebNotifyMsgC2sResp(ReceiveContext& context, const std::string& body);
// Bulletins (ReceiveHandlers_Bulletins.cpp).
void OnWebNotifyMsgS2c(ReceiveContext& context, const std::string& body);
void OnGetNotifyReceiptResp(ReceiveContext& context, const std::string& body);
void OnIcKuRefreshResp(ReceiveContext& context, const std::string& body);
void OnXunjiaInfoC2sResp(ReceiveContext& context, const std::string& body);
void OnXunjiaInfoS2c(ReceiveContext& context, const std::string& body);
void OnThirdPartXunjiaInfoS2c(ReceiveContext& context, const std::string& body);
void OnThirdPartBomFileInfoS2c(ReceiveContext& context, const std::string& body);
void OnBaojiaInfoS2c(ReceiveContext& context, const std::string& body);
void OnBaojiaReplayNetS2c(ReceiveContext& context, const std::string& body);
void OnQqBuyInfoS2c(ReceiveContext& context, const std::string& body);
void OnGetOfflineQqBuyInfoResp(ReceiveContext& context, const std::string& body);
void OnClickQQInfoS2c(ReceiveContext& context, const std::string& body);
void OnNewApproveS2c(ReceiveContext& context, const std::string& body);
void OnApproveStateS2c(ReceiveContext& context, const std::string& body);

// Contacts and contact groups (ReceiveHandlers_Contacts.cpp).
void OnAddContactGroupResponse(ReceiveContext& context, const std::string& body);
void OnModifyContactGroupNameResp(ReceiveContext& context, const std::string& body);
void OnDeleteContactGroupResp(ReceiveContext& context, const std::string& body);
void OnAddMemberToInternalGroupResp(ReceiveContext& context, const std::string& body);
void OnAddExternalContactRequestS2src(ReceiveContext& context, const std::string& body);
void OnAddExternalContactRequestS2dest(ReceiveContext& context, const std::string& body);
void OnAddExternalContactResponseS2src(ReceiveContext& context, const std::string& body);
void OnAddExternalContactResponseS2dest(ReceiveContext& context, const std::string& body);
void OnDeleteContactResponseS2src(ReceiveContext& context, const std::string& body);
void OnDeleteContactResponseS2dest(ReceiveContext& context, const std::string& body);
void OnAddTOInternalGroupByAccountResp(ReceiveContext& context, const std::string& body);
void OnMoveContactToGroupResp(ReceiveContext& context, const std::string& body);

// Communities and discussion groups (ReceiveHandlers_Groups.cpp).
void OnCreateCommunityResponse(ReceiveContext& context, const std::string& body);
void OnInviteJoinCommunityC2sResp(ReceiveContext& context, const std::string& body);
void OnInviteJoinCommunityResponseS2dest(ReceiveContext& context, const std::string& body);
void OnInviteJoinCommunityResponseS2all(ReceiveContext& context, const std::string& body);
void OnSetCommunityAuthorityS2src(ReceiveContext& context, const std::string& body);
void OnSetCommunityAuthorityS2all(ReceiveContext& context, const std::string& body);
void OnDismissCommunityNotifyS2c(ReceiveContext& context, const std::string& body);
void OnLeaveCommunityNotifyS2all(ReceiveContext& context, const std::string& body);
void OnKickCommunityNotifyS2opr(ReceiveContext& context, const std::string& body);
void OnKickCommunityNotifyS2all(ReceiveContext& context, const std::string& body);
void OnInviteJoinCommunityS2c(ReceiveContext& context, const std::string& body);
void OnInviteJoinCommunityResponseS2invite(ReceiveContext& context, const std::string& body);
void OnAddCommunityRequestS2c(ReceiveContext& context, const std::string& body);
void OnFindCommunityInfoResponse(ReceiveContext& context, const std::string& body);
void OnAddCommunityResponseS2c(ReceiveContext& context, const std::string& body);
void OnAddCommunityNotifyS2c(ReceiveContext& context, const std::string& body);
void OnSetCommunitySilencedS2src(ReceiveContext& context, const std::string& body);
void OnSetCommunitySilencedS2dest(ReceiveContext& context, const std::string& body);
void OnModifyCommunityInfoC2opr(ReceiveContext& context, const std::string& body);
void OnModifyCommunityInfoS2all(ReceiveContext& context, const std::string& body);
void OnCreateDiscGroupResponse(ReceiveContext& context, const std::string& body);
void OnAddDiscGroupNotify(ReceiveContext& context, const std::string& body);
void OnInviteJoinDiscGroupNotify(ReceiveContext& context, const std::string& body);
void OnLeaveDiscGroupNotify(ReceiveContext& context, const std::string& body);
void OnKickGroupNotifyS2opr(ReceiveContext& context, const std::string& body);
void OnKickGroupNotifyS2all(ReceiveContext& context, const std::string& body);

// The administrator's answers (ReceiveHandlers_Admin.cpp).
void OnAddOrganizeDepartmentResp(ReceiveContext& context, const std::string& body);
void OnAddOrganizeMemberResp(ReceiveContext& context, const std::string& body);
void OnMoveMemberDepartmentResp(ReceiveContext& context, const std::string& body);
void OnRemoveMemberDepartmentResp(ReceiveContext& context, const std::string& body);
void OnModifyMemberInfoResp(ReceiveContext& context, const std::string& body);
void OnModifyDepartmentInfoResp(ReceiveContext& context, const std::string& body);
void OnModifyMemberPasswordResp(ReceiveContext& context, const std::string& body);
void OnGetAllMemberByAdminResp(ReceiveContext& context, const std::string& body);
void OnAddOrganizeAuthInfoResp(ReceiveContext& context, const std::string& body);
void OnModifyOrganizeAuthInfoResp(ReceiveContext& context, const std::string& body);
void OnDeleteOrganizeAuthInfoResp(ReceiveContext& context, const std::string& body);
void OnModifyDepartmentHideInfoResp(ReceiveContext& context, const std::string& body);
void OnSetPushInfoResp(ReceiveContext& context, const std::string& body);
void OnModifyCompanyInfoResp(ReceiveContext& context, const std::string& body);
void OnUpdateCompLogoInfoResp(ReceiveContext& context, const std::string& body);
