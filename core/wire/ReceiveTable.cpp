// The one table of received packet types: every type the client handles, each with its handler in the
// file of the subsystem that owns it. A row whose handler is null is acknowledged by the receipt rule
// and otherwise dropped: the comment names the handler that will fill it. Filling a row is all a
// handler needs; the dispatcher's logic stays as it is. Rows stay in ascending code order.
#include "core/wire/ReceiveTable.h"

#include <algorithm>

#include "Msg.pb.h"
#include "core/wire/ReceiveHandlers.h"

namespace {

// Maps the code of a received packet to the handler that takes it and the mode it is listed with.
// All lookups rest on kRows, a constant array: Begin and End bound it for a caller that walks the
// table, and Find searches between those bounds. Nothing here writes to it, so the methods can be
// called in any order. Find relies on the ascending codes, and neither the compiler nor a check at
// run time guards them: a row in the wrong place can make its own code, or others, impossible to
// find.
constexpr ReceiveRow::Mode kInline = ReceiveRow::kInline;
// Used for Add_Community_Response_s2c, Web_Notify_Msg_c2s_resp and Web_Notify_Msg_s2c; the other
// rows are inline. The mode belongs to the row and cannot be seen in the handler's signature:
// OnWebNotifyMsgC2sResp is declared just like the inline OnKickMemberNotify. Look up the row
// before changing what a handler does, and choose the mode deliberately when adding one.
constexpr ReceiveRow::Mode kDeferred = ReceiveRow::kDeferred;

// clang-format off
const ReceiveRow kRows[] = {
    {Msg::Organize_Response, &OnOrganizeResponse, kInline},
    {Msg::Contact_Response, &OnContactResponse, kInline},
    {Msg::Community_Group_Response, &OnCommunityGroupResponse, kInline},
    {Msg::Get_User_Name_Sex_Response, &OnGetUserNameSexResponse, kInline},
    {Msg::Member_Info_Response, &OnMemberInfoResponse, kInline},
    {Msg::Update_My_Info_Resp, &OnUpdateMyInfoResp, kInline},
    {Msg::Update_My_HeadIcon_Resp, &OnUpdateMyHeadIconResp, kInline},
    {Msg::Full_Duplex_s2c, &OnFullDuplexS2c, kInline},
    {Msg::Kick_Member_Notify, &OnKickMemberNotify, kInline},
    {Msg::Get_UserInfo_State_Response, &OnGetUserInfoStateResponse, kInline},
    {Msg::Get_App_Info_Response, &OnGetAppInfoResponse, kInline},
    {Msg::Update_My_Work_Sign_Resp, &OnUpdateMyWorkSignResp, kInline},
    {Msg::Add_Contact_Group_Response, &OnAddContactGroupResponse, kInline},
    {Msg::Modify_Contact_Group_Name_Resp, &OnModifyContactGroupNameResp, kInline},
    {Msg::Delete_Contact_Group_Resp, &OnDeleteContactGroupResp, kInline},
    {Msg::Add_Member_To_Internal_Group_Resp, &OnAddMemberToInternalGroupResp, kInline},
    {Msg::Add_External_Contact_Request_s2src, &OnAddExternalContactRequestS2src, kInline},
    {Msg::Add_External_Contact_Request_s2dest, &OnAddExternalContactRequestS2dest, kInline},
    {Msg::Add_External_Contact_Response_s2src, &OnAddExternalContactResponseS2src, kInline},
    {Msg::Add_External_Contact_Response_s2dest, &OnAddExternalContactResponseS2dest, kInline},
    {Msg::Delete_Contact_Response_s2src, &OnDeleteContactResponseS2src, kInline},
    {Msg::Delete_Contact_Response_s2dest, &OnDeleteContactResponseS2dest, kInline},
    {Msg::Add_TO_Internal_Group_By_Account_Resp, &OnAddTOInternalGroupByAccountResp, kInline},
    {Msg::Move_Contact_To_Group_Resp, &OnMoveContactToGroupResp, kInline},
    {Msg::Create_Community_Response, &OnCreateCommunityResponse, kInline},
    {Msg::Invite_Join_Community_c2s_resp, &OnInviteJoinCommunityC2sResp, kInline},
    {Msg::Invite_Join_Community_s2c, &OnInviteJoinCommunityS2c, kInline},
    {Msg::Invite_Join_Community_Response_s2invite, &OnInviteJoinCommunityResponseS2invite, kInline},
    {Msg::Invite_Join_Community_Response_s2dest, &OnInviteJoinCommunityResponseS2dest, kInline},
    {Msg::Invite_Join_Community_Response_s2all, &OnInviteJoinCommunityResponseS2all, kInline},
    {Msg::Set_Community_Authority_s2src, &OnSetCommunityAuthorityS2src, kInline},
    {Msg::Set_Community_Authority_s2all, &OnSetCommunityAuthorityS2all, kInline},
    {Msg::Dismiss_Community_Notify_s2c, &OnDismissCommunityNotifyS2c, kInline},
    {Msg::Leave_Community_Notify_s2all, &OnLeaveCommunityNotifyS2all, kInline},
    {Msg::Kick_Community_Notify_s2opr, &OnKickCommunityNotifyS2opr, kInline},
    {Msg::Kick_Community_Notify_s2all, &OnKickCommunityNotifyS2all, kInline},
    {Msg::Add_Community_Request_s2c, &OnAddCommunityRequestS2c, kInline},
    {Msg::Add_Community_Response_s2c, &OnAddCommunityResponseS2c, kDeferred},
    {Msg::Add_Community_Notify_s2c, &OnAddCommunityNotifyS2c, kInline},
    {Msg::Set_Community_Silenced_s2src, &OnSetCommunitySilencedS2src, kInline},
    {Msg::Set_Community_Silenced_s2dest, &OnSetCommunitySilencedS2dest, kInline},
    {Msg::Modify_Community_Info_c2opr, &OnModifyCommunityInfoC2opr, kInline},
    {Msg::Modify_Community_Info_s2all, &OnModifyCommunityInfoS2all, kInline},
    {Msg::Find_Community_Info_Response, &OnFindCommunityInfoResponse, kInline},
    {Msg::Create_Disc_Group_Response, &OnCreateDiscGroupResponse, kInline},
    {Msg::Add_Disc_Group_Notify, &OnAddDiscGroupNotify, kInline},
    {Msg::Invite_Join_Disc_Group_Notify, &OnInviteJoinDiscGroupNotify, kInline},
    {Msg::Leave_Disc_Group_Notify, &OnLeaveDiscGroupNotify, kInline},
    {Msg::Kick_Group_Notify_s2opr, &OnKickGroupNotifyS2opr, kInline},
    {Msg::Kick_Group_Notify_s2all, &OnKickGroupNotifyS2all, kInline},
    {Msg::Chat_Message_s2c, &OnChatMessageS2c, kInline},
    {Msg::Add_Organize_Department_Resp, &OnAddOrganizeDepartmentResp, kInline},
    {Msg::Add_Organize_Member_Resp, &OnAddOrganizeMemberResp, kInline},
    {Msg::Move_Member_Department_Resp, &OnMoveMemberDepartmentResp, kInline},
    {Msg::Remove_Member_Department_Resp, &OnRemoveMemberDepartmentResp, kInline},
    {Msg::Modify_Member_Info_Resp, &OnModifyMemberInfoResp, kInline},
    {Msg::Modify_Department_Info_Resp, &OnModifyDepartmentInfoResp, kInline},
    {Msg::Modify_Member_Password_Resp, &OnModifyMemberPasswordResp, kInline},
    {Msg::Get_All_Member_By_Admin_Resp, &OnGetAllMemberByAdminResp, kInline},
    {Msg::Add_Organize_Auth_Info_Resp, &OnAddOrganizeAuthInfoResp, kInline},
    {Msg::Modify_Organize_Auth_Info_Resp, &OnModifyOrganizeAuthInfoResp, kInline},
    {Msg::Delete_Organize_Auth_Info_Resp, &OnDeleteOrganizeAuthInfoResp, kInline},
    {Msg::Modify_Department_Hide_Info_Resp, &OnModifyDepartmentHideInfoResp, kInline},
    {Msg::Get_ALL_Contact_LoginInfo_Resp, &OnGetAllContactLoginInfoResp, kInline},
    {Msg::Member_State_Notify_s2c, &OnMemberStateNotify, kInline},
    {Msg::Shake_Msg_Notify_s2c, &OnShakeMsgNotifyS2c, kInline},
    {Msg::Web_Notify_Msg_c2s_resp, &OnWebNotifyMsgC2sResp, kDeferred},
    {Msg::Web_Notify_Msg_s2c, &OnWebNotifyMsgS2c, kDeferred},
    {Msg::Get_Notify_Receipt_Resp, &OnGetNotifyReceiptResp, kInline},
    {Msg::Set_Push_Info_Resp, &OnSetPushInfoResp, kInline},
    // Acknowledged by the receipt rule, then dropped without a trace: the server's confirmation that
    // a chat message arrived, which nothing here acts on.
    {Msg::Chat_Message_s2c_Receipt, nullptr, kInline},
    {Msg::Xunjia_Info_c2s_resp, &OnXunjiaInfoC2sResp, kInline},
    {Msg::Xunjia_Info_s2c, &OnXunjiaInfoS2c, kInline},
    {Msg::Baojia_Info_s2c, &OnBaojiaInfoS2c, kInline},
    {Msg::IC_Ku_Refresh_Resp, &OnIcKuRefreshResp, kInline},
    {Msg::Modify_Company_Info_Resp, &OnModifyCompanyInfoResp, kInline},
    {Msg::Update_Comp_Logo_Info_Resp, &OnUpdateCompLogoInfoResp, kInline},
    {Msg::New_Approve_s2c, &OnNewApproveS2c, kInline},
    {Msg::Approve_State_s2c, &OnApproveStateS2c, kInline},
    {Msg::Qq_Buy_Info_s2c, &OnQqBuyInfoS2c, kInline},
    {Msg::Get_Offline_Qq_Buy_Info_Resp, &OnGetOfflineQqBuyInfoResp, kInline},
    {Msg::ThirdPartXunjia_Info_s2c, &OnThirdPartXunjiaInfoS2c, kInline},
    {Msg::ThirdPartBomFile_Info_s2c, &OnThirdPartBomFileInfoS2c, kInline},
    {Msg::ClickQQ_Info_s2c, &OnClickQQInfoS2c, kInline},
    {Msg::Baojia_Replay_net_s2c, &OnBaojiaReplayNetS2c, kInline},
    {Msg::Temp_State_Notify_s2c, &OnTempStateNotifyS2c, kInline},
    {Msg::Temp_Message_w2c, &OnTempMessageW2c, kInline},
    {Msg::Get_Temp_User_Info_Response, &OnGetTempUserInfoResponse, kInline},
    {Msg::Shield_Temp_User_Msg_Response, &OnShieldTempUserMsgResponse, kInline},
};
// clang-format on

}  // namespace

// The first row, and with End the half-open range that Find searches. The pointer leads into a
// static array, so it stays valid while the program runs and the caller must not free it.
const ReceiveRow* ReceiveTable::Begin() {
    return kRows;
}
// One past the last row: a bound to compare with, never a row to read. A walk starts at Begin and
// stops as soon as its pointer equals this one.
const ReceiveRow* ReceiveTable::End() {
    // The row count comes from the array's own size, so adding or removing a row moves the end
    // without a number to keep in step. If a row took 16 bytes and there were 3 of them, 48 / 16
    // would give 3. This works only while kRows is a real array; on a pointer, sizeof would
    // measure the pointer itself.
    return kRows + sizeof kRows / sizeof kRows[0];
}

// Returns the row for a code, or null if the table has none, so the result must be tested before
// use. A row that was found can still have a null handler, as Chat_Message_s2c_Receipt does, and
// this needs a test of its own: null here means an unknown type, a null handler a known type that
// is dropped. With fewer than 128 rows the search takes at most seven comparisons.
const ReceiveRow* ReceiveTable::Find(int code) {
    const ReceiveRow* begin = Begin();
    const ReceiveRow* end = End();
    // Finds the first row whose code is not below the one asked for. The comparison has to use the
    // same key and direction as the order of the rows. With codes 10, 20 and 30, asking for 20
    // stops at 20, asking for 25 stops at 30, and asking for 31 gives end. If a code stood in two
    // rows, the first would be found and the second never reached.
    const ReceiveRow* at =
        std::lower_bound(begin, end, code, [](const ReceiveRow& row, int key) { return row.code < key; });
    // The test against end must come first, because end is no row and its code may not be read.
    // The second test turns away a near hit: in the example, 25 stopped at 30 and yields null.
    // Without it, an unknown code would be given the handler of the next higher one.
    return at != end && at->code == code ? at : nullptr;
}
