// Receive handlers of presence and the own profile: colleagues' and outside persons' states, newly
// met persons, business cards, the answers to the user's own profile changes, and the kick.
#include <windows.h>
#include <win32/sound.h>

#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "core/wire/COperatorApp.h"
#include "core/wire/CParserApp.h"
#include "core/session/CSessionData.h"
#include "core/interfaces/MainWindowCalls.h"
#include "core/wire/ReceiveHandlers.h"
#include "core/wire/ReceiveFieldText.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordStore.h"
#include "foundation/ProgramMessages.h"

// Carries each received presence, profile or kick packet into the session's records, the record
// store or both, and then on to the windows. A handler parses its body first and returns without
// any effect when that fails; the answers that carry a result also stop when it is false. Records
// are changed before a message is posted or the main window is called, because the messages carry
// little more than an id and the receiver has to look up the rest. The main window may be absent,
// so it is tested before each call, and the records are updated either way.
void OnMemberStateNotify(ReceiveContext& context, const std::string& body) {
    LoginMsgPack::MemberStateNotify notify;
    if (!ReceiveContext::Parse(body, notify)) {
        return;
    }
    const int memId = notify.memid();
    int before = kStateOffline;
    int after = kStateOffline;
    std::wstring name;
    // Colleagues are searched first, so an id known in both places changes only the member record.
    // An id known in neither ends here, with no message posted.
    if (COrgMemData* member = context.session.FindMember(memId)) {
        before = member->DeskState;
        member->UpdateState(notify.info().loginmode(), notify.info().userstate());
        after = member->DeskState;
        name = member->GetName();
    } else if (CUserBriefData* person = context.session.FindUserBrief(memId)) {
        // DeskState is read on both sides of the update because the packet only brings login
        // details; what they make of DeskState is decided inside the record.
        before = person->DeskState;
        person->SetLoginState(notify.info());
        after = person->DeskState;
        // A person without a real name gives an empty name, and the tip then reads 【】上线了.
        name = person->RealName ? *person->RealName : std::wstring();
    } else {
        return;
    }
    // Posted for any known id, even if DeskState did not change; the test below limits only sound
    // and tip.
    context.PostAndBroadcast(ProgramMessage::kMemberChanged, static_cast<WPARAM>(memId), 0);
    // Only the step from offline to online is announced. A second online notice for the same
    // person finds before already online and stays silent, and so does the user's own id.
    if (before != kStateOffline || after != kStateOnline ||
        memId == context.session.GetMyUserInfo().memid()) {
        return;
    }
    const TipSwitches& tips = context.Tips();
    if (tips.AudioTip) {
        // SND_ASYNC returns at once; without it the handler would wait until the sound had played
        // out.
        PlaySoundW(L"sound\\online.wav", nullptr, SND_ASYNC | SND_FILENAME);
    }
    if (tips.LoginTip) {
        if (MainWindowCalls* window = context.window) {
            window->ShowTip(L"【" + name + L"】上线了");
        }
    }
}

// Builds a heap record that belongs to the caller. RealName and UserName are set only if
// ReceivedFieldText returns true, so either may stay unset and must be tested before it is read.
CUserBriefData* NewOutsidePerson(const Msg::UserBriefAndState& info) {
    auto* person = new CUserBriefData(info.userbrf().memid());
    person->Sex = info.userbrf().sex();
    std::wstring text;
    if (ReceivedFieldText(info.userbrf().realname(), text)) {
        person->RealName = text;
    }
    if (ReceivedFieldText(info.userbrf().username(), text)) {
        person->UserName = text;
    }
    // The logins are applied in order to the same record; an empty list leaves the state the
    // constructor gave it.
    for (const Msg::LoginInfo& login : info.loginarr()) {
        person->SetLoginState(login);
    }
    return person;
}

// Adds the persons of the answer to the session and rebuilds the contact list once after the loop,
// even when nobody in it was new.
void OnGetUserInfoStateResponse(ReceiveContext& context, const std::string& body) {
    LoginMsgPack::GetUserInfoStateResponse answer;
    if (!ReceiveContext::Parse(body, answer)) {
        return;
    }
    for (const Msg::UserBriefAndState& info : answer.userinfo()) {
        CUserBriefData* person = NewOutsidePerson(info);
        // A person already known keeps the record, and so the presence, it had.
        if (!context.session.AddUserBrief(person)) {
            // A false return leaves the record with this handler, which must free it; after a true
            // return the session holds it and it must not be deleted here.
            delete person;
        }
    }
    if (MainWindowCalls* window = context.window) {
        window->RebuildContactList();
    }
}

void OnMemberInfoResponse(ReceiveContext& context, const std::string& body) {
    LoginMsgPack::MemberInfoResponse answer;
    if (!ReceiveContext::Parse(body, answer) || !answer.result()) {
        return;
    }
    const int reqId = answer.reqid();
    // A missing privateauth counts as 0, which opens the private fields to nobody.
    const int privateAuth = answer.has_privateauth() ? static_cast<int>(answer.privateauth()) : 0;
    const bool colleague = context.session.IsMember(reqId);
    // Colleagues see the private fields at 1 or 2, outside persons only at 2. With 1, a
    // colleague's tel is stored and an outside person's becomes an empty string.
    const bool showPrivate = colleague ? (privateAuth == 1 || privateAuth == 2) : privateAuth == 2;
    std::string headIcon = answer.memheadiconpath();
    std::string company = answer.companyname();
    std::string address = answer.compaddr();
    std::string website = answer.compwebsite();
    std::string sign = answer.worksign();
    std::string tel = showPrivate ? answer.worktel() : std::string();
    std::string phone = showPrivate ? answer.tel() : std::string();
    std::string email = showPrivate ? answer.eamil() : std::string();
    // The company's number stands in for an empty work number, whether it was withheld above or
    // never filled in. The test therefore has to follow the masking.
    if (tel.empty() && answer.has_comptel()) {
        tel = answer.comptel();
    }
    InsertMemberInfo(reqId, headIcon, company, address, answer.isauth() ? 1 : 0, tel, phone, email, website,
                     sign, privateAuth, static_cast<int>(context.sender.ServerNow()));
    // The message carries only reqId, so the card must be in the store before it goes out.
    context.PostAndBroadcast(ProgramMessage::kMemberCard, static_cast<WPARAM>(reqId), 0);
}

// Applies an accepted profile change to both copies of the user: the member record, if there is
// one, and the session's own UserInfo.
void OnUpdateMyInfoResp(ReceiveContext& context, const std::string& body) {
    LoginMsgPack::UpdateMyInfoResp answer;
    if (!ReceiveContext::Parse(body, answer) || !answer.result()) {
        return;
    }
    const Msg::UpdateMemInfo& info = answer.updateinfo();
    if (COrgMemData* me = context.session.GetMyMember()) {
        std::wstring name;
        // A name that fails to convert keeps the old one. RealName is tested before it is
        // dereferenced, since it may be unset.
        if (Utf8ToWide(info.realname().c_str(), name) && (!me->RealName || *me->RealName != name)) {
            me->RealName = name;
        }
        if (me->Sex != info.sex()) {
            me->Sex = info.sex();
        }
    }
    Msg::UserInfo& mine = context.session.MutableMyUserInfo();
    // Copies a field together with its presence: one missing from the answer is cleared, not kept.
    // An answer with job but no worktel fills job and empties worktel.
    auto copy = [](bool has, const std::string& value, std::string* (Msg::UserInfo::*mut)(),
                   void (Msg::UserInfo::*clear)(), Msg::UserInfo& record) {
        if (has) {
            *(record.*mut)() = value;
        } else {
            (record.*clear)();
        }
    };
    copy(info.has_job(), info.job(), &Msg::UserInfo::mutable_job, &Msg::UserInfo::clear_job, mine);
    copy(info.has_worktel(), info.worktel(), &Msg::UserInfo::mutable_worktel, &Msg::UserInfo::clear_worktel,
         mine);
    copy(info.has_introduce(), info.introduce(), &Msg::UserInfo::mutable_introduce,
         &Msg::UserInfo::clear_introduce, mine);
    copy(info.has_eamil(), info.eamil(), &Msg::UserInfo::mutable_eamil, &Msg::UserInfo::clear_eamil, mine);
    copy(info.has_tel(), info.tel(), &Msg::UserInfo::mutable_tel, &Msg::UserInfo::clear_tel, mine);
    copy(info.has_birthday(), info.birthday(), &Msg::UserInfo::mutable_birthday,
         &Msg::UserInfo::clear_birthday, mine);
    copy(info.has_worksign(), info.worksign(), &Msg::UserInfo::mutable_worksign,
         &Msg::UserInfo::clear_worksign, mine);
    // Has no presence test, unlike the fields above: if the answer lacks it, the getter's default
    // value is stored.
    mine.set_privateauth(info.privateauth());
    context.PostAndBroadcast(ProgramMessage::kMemberChanged, static_cast<WPARAM>(info.memid()), 0);
    if (MainWindowCalls* window = context.window) {
        window->ShowWorkSign();
    }
    // Makes the main window go through its size handling again after the sign was shown; an lParam
    // of 0 carries no real width or height.
    context.PostToMain(WM_SIZE, SIZE_RESTORED, 0);
}

// The icon path is kept twice, in the session's own record and in the store, and both take it from
// the same answer.
void OnUpdateMyHeadIconResp(ReceiveContext& context, const std::string& body) {
    LoginMsgPack::UpdateMyHeadIconResp answer;
    if (!ReceiveContext::Parse(body, answer) || !answer.result()) {
        return;
    }
    Msg::UserInfo& mine = context.session.MutableMyUserInfo();
    mine.set_memheadiconpath(answer.memheadicon());
    std::string icon = answer.memheadicon();
    UpdateMemberHeadIcon(mine.memid(), icon);
}

void OnUpdateMyWorkSignResp(ReceiveContext& context, const std::string& body) {
    LoginMsgPack::UpdateMyWorkSignResp answer;
    if (!ReceiveContext::Parse(body, answer) || !answer.result()) {
        return;
    }
    Msg::UserInfo& mine = context.session.MutableMyUserInfo();
    // Follows the rule of copy in OnUpdateMyInfoResp: an answer without a sign removes the old
    // one.
    if (answer.has_worksign()) {
        mine.set_worksign(answer.worksign());
    } else {
        mine.clear_worksign();
    }
    if (MainWindowCalls* window = context.window) {
        window->ShowWorkSign();
    }
}

// Signed in elsewhere: the main window ends this session as a lost connection of its own kind.
void OnKickMemberNotify(ReceiveContext& context, const std::string& body) {
    // No field of the notice is read. The parse is only a gate: a body that fails it does not end
    // the session.
    LoginMsgPack::KickMemberNotify notify;
    if (!ReceiveContext::Parse(body, notify)) {
        return;
    }
    context.PostAndBroadcast(ProgramMessage::kConnectionLost, 1, 0);
}
