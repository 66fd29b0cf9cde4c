// The one way out for every packet of the signed-in connection. Callers hand over a message type and a
// filled message; the packet (12-byte header, then the serialised body) is queued in ten buffers and a
// sender thread passes the queued packets, in order, to the network engine. The request builders (one
// method per request type) and the peer-signal senders live in COperatorApp_Requests.cpp and
// COperatorApp_PeerSignals.cpp.
//
// Failure is reported, never hidden: a packet that is not queued makes Send return false; a producer
// facing a full queue waits a bounded time, then gives up; a lost connection posts one 1125 to the
// notify window (the main window broadcasts it on the UI thread), however many packets were queued.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/CThread.h"
#include "foundation/TBufferPool.h"
#include "netengine/INetSocket.h"
#include "foundation/ProgramMessages.h"

namespace google {
namespace protobuf {
class MessageLite;
}
}  // namespace google

namespace Msg {
class UpdateMemInfo;
}
namespace ChatMsgPack {
class TxtFontAttr;
}
namespace PushPack {
class XunjiaInfo_c2s;
class BaojiaInfo_c2s;
}  // namespace PushPack
namespace OrganizePack {
class AddOrganizeDepartment;
class AddOrganizeMember;
}  // namespace OrganizePack

class CSessionData;

class COperatorApp : public CThread, public TBufferPool {
public:
    static constexpr int kQueueBuffers = 10;
    // How long a producer waits for a free buffer while every one is queued.
    static constexpr DWORD kFreeBufferWaitMs = 10000;

    static COperatorApp& Instance();

    // The builders fill the own identity from the program's session.
    COperatorApp();
    // The builders fill the own identity from the session given, which outlives the sender.
    explicit COperatorApp(const CSessionData& session);
    ~COperatorApp() override;
    COperatorApp(const COperatorApp&) = delete;
    COperatorApp& operator=(const COperatorApp&) = delete;

    // Where 1125 is posted; null posts nothing.
    void SetNotifyWindow(HWND window) { m_notifyWindow.store(window); }
    HWND GetNotifyWindow() const { return m_notifyWindow.load(); }

    // True when the packet was queued. False when it was dropped: the sender is stopped, no buffer
    // came free in time, the buffer could not take the packet, or the packet is larger than the engine
    // sends (refused here, so that it is not taken for a lost connection at hand-over).
    bool Send(int msgType, const google::protobuf::MessageLite& body);
    // Queues the header-only acknowledgement {1501, receiptId, 0}; 1 when queued, 0 when dropped.
    int SendReceipt(int receiptId);
    // Takes over the caller's reference to the engine and releases the one held so far.
    void SetEngine(INetSocket* engine);
    // Disconnects the engine held; pointer and reference stay until the next SetEngine.
    void Close();
    // Ends the sender thread; packets still queued are never sent and later Sends fail at once.
    void Stop();
    bool IsStopped() const { return m_stopped.load(); }
    // How long a producer waits for a free buffer (kFreeBufferWaitMs unless changed).
    void SetFreeBufferWait(DWORD ms) { m_freeBufferWaitMs.store(ms); }

    unsigned Run() override;
    int SendToEngine(const char* data, int length);

    // The synchronised server clock, seconds since 1970; the local clock until one is set.
    void SetServerClock(std::function<int64_t()> clock);
    int64_t ServerNow() const;
    // The chat font that every chat message carries (the client configuration's font).
    void SetChatFont(const ChatMsgPack::TxtFontAttr& font);

    // Request builders: one per request type, each named after it.
    bool SendOrganizeRequest(int compId, int memId);
    bool SendContactRequest();
    bool SendCommunityGroupRequest();
    bool SendGetUserNameSexRequest(const std::set<int>& ids);
    bool SendMemberInfoRequest(int memId);
    bool SendUpdateMyInfo(const Msg::UpdateMemInfo& info);
    bool SendUpdateMyHeadIcon(const std::string& url);
    bool SendFullDuplex(int recvId, const std::string& innerPacket);
    bool SendGetUserInfoStateRequest(const std::set<int>& ids);
    bool SendUpdateMyWorkSign(const std::string& sign);
    bool SendAddContactGroupRequest(int groupId, int groupType, const std::string& name);
    bool SendModifyContactGroupName(int groupId, const std::string& name);
    bool SendDeleteContactGroup(int groupId);
    bool SendAddMemberToInternalGroup(int groupId, int memId);
    bool SendAddExternalContactRequest(int groupId, const std::string& account, const std::string& note);
    bool SendAddExternalContactResponse(int reqMemId, int reqGroupId, const std::string& note, int ownGroupId,
                                        int result);
    bool SendDeleteContactRequest(int contactId, int groupType, int groupId);
    bool SendAddToInternalGroupByAccount(int groupId, const std::string& account);
    bool SendMoveContactToGroup(int oldGroupId, int newGroupId, int memId);
    bool SendCreateCommunityRequest(const std::string& name, const std::string& note,
                                    const std::set<int>& inside, const std::set<int>& outside, int attr);
    bool SendInviteJoinCommunity(const std::set<int>& inside, const std::set<int>& outside,
                                 const std::string& communityName, int communityNo);
    bool SendInviteJoinCommunityResponse(int communityNo, int inviterId, const std::string& communityName,
                                         int answer);
    bool SendDismissCommunityNotify(int communityNo);
    bool SendLeaveCommunityNotify(int communityNo);
    bool SendKickCommunityNotify(int communityNo, int memId);
    bool SendSetCommunityAuthority(int memId, int communityNo, int auth);
    bool SendAddCommunityRequest(int communityNo);
    bool SendAddCommunityResponse(int communityNo, int sequence, int applicantId, int result);
    bool SendSetCommunitySilenced(int communityNo, int state);
    bool SendModifyCommunityInfo(int commId, const std::string& name, const std::string& note, int attr);
    bool SendFindCommunityInfo(int commId);
    bool SendCreateDiscGroupRequest(const std::string& name, const std::set<int>& ids);
    bool SendInviteJoinDiscGroup(const std::set<int>& ids, int discGroupNo);
    bool SendLeaveDiscGroup(int discGroupNo);
    bool SendKickGroupNotify(int discGroupNo, int memId);
    bool SendChatMessage(int chatType, int recvId, const char* content, size_t length);
    bool SendOfflineMessageRequest();
    bool SendAddOrganizeDepartment(const OrganizePack::AddOrganizeDepartment& message);
    bool SendAddOrganizeMember(const OrganizePack::AddOrganizeMember& message);
    bool SendMoveMemberToOther(int memId, int newDepId, int sortId);
    bool SendMoveDepartmentToOther(int depId, int newParentId, int sortId);
    bool SendRemoveMember(int memId);
    bool SendRemoveDepartment(int depId);
    bool SendModifyMemberInfo(int modifyId, const std::string& realName, const std::string& job,
                              const std::string& workTel, const std::string& birthday, const std::string& tel,
                              const std::string& introduce, const std::string& email, int authId, int sex);
    bool SendModifyDepartmentInfo(int depId, const std::string& name, const std::string& address,
                                  const std::string& tel, const std::string& webSite,
                                  const std::string& phone, const std::string& detail);
    bool SendModifyMemberPassword(int memId, const std::string& passwordDigest);
    bool SendGetAllMemberByAdmin();
    bool SendAddOrganizeAuthInfo(const std::string& name, const std::string& rights);
    bool SendModifyOrganizeAuthInfo(int authId, const std::string& rights);
    bool SendDeleteOrganizeAuthInfo(int authId);
    bool SendModifyDepartmentHideInfo(const std::vector<int>& ids, const std::vector<int>& hiddenDeps);
    bool SendGetAllContactLoginInfoRequest();
    bool SendMemberStateNotify(int userState);
    // The same for a given own member id: the idle listener's thread cannot read the session data.
    bool SendMemberStateNotify(int memId, int userState);
    bool SendShakeMsgNotify(int recvId);
    bool SendWebNotifyMsg(const std::string& recvNames, const std::string& content, const std::string& title,
                          const std::set<int>& inside, const std::set<int>& outside, bool hasReceipt,
                          bool hasSecret, const std::string& receiptStr, const ChatMsgPack::TxtFontAttr& font,
                          int32_t sendTime);
    bool SendGetNotifyReceipt(const std::string& receiptStr);
    bool SendNotifyReceipt(const std::string& receiptStr);
    bool SendDeleteNotifyReceipt(const std::string& receiptStr);
    bool SendSetPushInfo(const std::string& memberStr, int allocRule, int terType, int modelType);
    bool SendHeartBeat();
    bool SendXunjiaInfo(const PushPack::XunjiaInfo_c2s& message);
    bool SendBaojiaInfo(const PushPack::BaojiaInfo_c2s& message);
    bool SendIcKuRefreshRequest();
    bool SendModifyCompanyInfo(const std::string& name, const std::string& shortName,
                               const std::string& address, const std::string& tel, const std::string& webSite,
                               const std::string& phone);
    bool SendUpdateCompLogoInfo(const std::string& logoUrl);
    bool SendGetOfflineQqBuyInfo();
    bool SendTempMessage(int recvTempId, const char* content, size_t length, const std::string& msgId);
    bool SendGetTempUserInfoRequest(const std::set<int>& tempIds);
    bool SendShieldTempUserMsgRequest(int tempId, int shieldType);

    // Peer signals of a file transfer, each wrapped into a 1020 to the receiver.
    bool SendDuplexSendFileByTCP(int recvId, const std::string& address, int port, const std::string& guid,
                                 const std::string& fileName, int64_t fileSize);
    bool SendDuplexSendFileByTCPFailed(int recvId, const std::string& guid);
    bool SendDuplexSendFileByP2p(int recvId, const std::string& guid, const std::string& fileName,
                                 int64_t fileSize);
    bool SendDuplexSendFileByP2pStart(int recvId, const std::string& guid);
    bool SendDuplexSendFileByFaw(int recvId, const std::string& guid, const std::string& fileName);
    bool SendDuplexSendFileCancel(int recvId, const std::string& guid);
    bool SendDuplexRecvFileCancel(int recvId, const std::string& guid);
    bool SendDuplexSendFileByOffline(int recvId, const std::string& fileName, const std::string& fileUrl,
                                     int64_t fileSize);
    bool SendDuplexSendFileCancelByOffline(int recvId, const std::string& guid);

private:
    bool Queue(const std::string& packet);

    // The signed-in user's own records, as the request builders name them.
    const CSessionData& Session() const { return m_session; }
    int OwnMemId() const;
    int OwnCompId() const;
    int CompanyId() const;
    const std::string& OwnUserName() const;
    const std::string& OwnCompanyName() const;
    std::string OwnFullName() const;

    const CSessionData& m_session;

    CRITICAL_SECTION m_lock;
    INetSocket* m_engine = nullptr;
    // Set once a hand-over failed on the engine held (or it was closed): later failures on it are the
    // same lost connection and post nothing more. A new engine clears it.
    bool m_lossReported = false;
    std::atomic<bool> m_stopped{false};
    std::atomic<DWORD> m_freeBufferWaitMs{kFreeBufferWaitMs};
    std::atomic<HWND> m_notifyWindow{nullptr};
    std::function<int64_t()> m_serverClock;
    std::string m_chatFont;  // serialised TxtAttr
};
