// The server side of the own profile: what a member changes about themself (1014 profile, 1016 head
// picture, 1416 password) is kept per member and shown again at their next sign-in, in the
// organisation answer and on their business card (1012) to others.
#include <cctype>

#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "OrganizeMsg.pb.h"
#include "tools/testserver/TestServer.h"

namespace testserver {

namespace {

// Keeps what members change about themselves in profiles_, apart from the fixture, and lays it
// over the fixture's values when asked. HandleProfileRequest writes the entries; MemberHeadIcon,
// PasswordDigestOf, FillStoredProfile and ProfiledFixture read them, all under profileMutex_. An
// entry comes into being with a member's first change, so having none means that the fixture's
// values stand. Replies are sent after the lock is released.
constexpr int kBadDigestError = 2;
constexpr int kNotOwnError = 3;
constexpr size_t kDigestChars = 32;

// Accepts 32 hexadecimal digits with capital letters: a text containing "0A" may pass, one
// containing "0a" does not.
bool IsDigest(const std::string& text) {
    if (text.size() != kDigestChars)
        return false;
    for (char ch : text) {
        // isxdigit takes both cases, so islower is needed to rule out a to f. The casts matter
        // because these functions are undefined for a negative char.
        if (!std::isxdigit(static_cast<unsigned char>(ch)) || std::islower(static_cast<unsigned char>(ch)))
            return false;
    }
    return true;
}

}  // namespace

// The parts are set independently: a member may have a picture here and no profile. The strings
// mean not changed while they are empty, whereas the profile needs hasInfo, as its fields may
// rightly be empty.
struct TestServer::StoredProfile {
    bool hasInfo = false;
    Msg::UpdateMemInfo info;  // the last profile the member sent
    std::string headIcon;
    std::string passwordDigest;
};

// Returns an empty string both for a member without an entry and for one who has set no picture.
std::string TestServer::MemberHeadIcon(int memberId) const {
    std::lock_guard<std::mutex> lock(profileMutex_);
    auto found = profiles_.find(memberId);
    return found != profiles_.end() ? found->second->headIcon : std::string();
}

// A changed password takes the place of the fixture's; an entry made by a profile or picture
// change has an empty digest and falls back to the fixture's.
std::string TestServer::PasswordDigestOf(const FixtureMember& member) const {
    std::lock_guard<std::mutex> lock(profileMutex_);
    auto found = profiles_.find(member.id);
    return found != profiles_.end() && !found->second->passwordDigest.empty() ? found->second->passwordDigest
                                                                              : member.passwordDigest;
}

// Overlays the stored values on a user record the caller has begun, and leaves it alone if nothing
// is stored. Name and sex are not set here; ProfiledFixture carries those.
void TestServer::FillStoredProfile(int memberId, Msg::UserInfo* user) const {
    std::lock_guard<std::mutex> lock(profileMutex_);
    auto found = profiles_.find(memberId);
    if (found == profiles_.end())
        return;
    const StoredProfile& p = *found->second;
    // A stored profile replaces all these fields together, so one the member left empty also
    // empties the caller's value.
    if (p.hasInfo) {
        const Msg::UpdateMemInfo& i = p.info;
        user->set_job(i.job());
        user->set_worktel(i.worktel());
        user->set_introduce(i.introduce());
        user->set_eamil(i.eamil());
        user->set_tel(i.tel());
        user->set_birthday(i.birthday());
        user->set_worksign(i.worksign());
        user->set_privateauth(i.privateauth());
    }
    if (!p.headIcon.empty())
        user->set_memheadiconpath(p.headIcon);
}

// Gives a copy of the fixture with members' own names and sex filled in. The fixture_ itself keeps
// its original values.
Fixture TestServer::ProfiledFixture() const {
    Fixture copy = fixture_;
    std::lock_guard<std::mutex> lock(profileMutex_);
    for (FixtureMember& m : copy.members) {
        auto found = profiles_.find(m.id);
        if (found != profiles_.end() && found->second->hasInfo) {
            m.realName = found->second->info.realname();
            // The fixture codes sex as a number, 1 for female and 0 for anything else.
            m.sex = found->second->info.sex() == Msg::female ? 1 : 0;
        }
    }
    return copy;
}

bool TestServer::HandleProfileRequest(Connection& c, uint32_t type, const std::string& body) {
    // Finds or creates a member's entry. The caller must hold profileMutex_ already and keep it
    // while using the reference; the helper does not lock, as locking a std::mutex twice on one
    // thread is undefined.
    auto profileOf = [this](int memberId) -> StoredProfile& {
        std::shared_ptr<StoredProfile>& slot = profiles_[memberId];
        if (!slot)
            slot = std::make_shared<StoredProfile>();
        return *slot;
    };
    switch (type) {
        case Msg::Member_Info_Request: {
            LoginMsgPack::MemberInfoRequest request;
            if (!request.ParseFromString(body)) {
                BadInput(c, "member info");
                return true;
            }
            LoginMsgPack::MemberInfoResponse answer;
            answer.set_reqid(request.reqid());
            // The card may be asked for any member, so the id is not compared with the
            // connection's. An unknown one gets a false result and no further details.
            const FixtureMember* member = fixture_.FindMember(request.reqid());
            answer.set_result(member != nullptr);
            if (member != nullptr) {
                answer.set_companyname(fixture_.companyName);
                answer.set_isauth(true);
                // A made-up number that differs by member: id 1234 ends in 234, id 1005 in just 5,
                // as no zeros are padded. A stored profile overrides it below.
                answer.set_worktel("0755-1000" + std::to_string(member->id % 1000));
                answer.set_privateauth(Msg::attr_protected);
                // Lives until the end of this block, so the mutex is free again before Send.
                std::lock_guard<std::mutex> lock(profileMutex_);
                auto found = profiles_.find(member->id);
                if (found != profiles_.end()) {
                    const StoredProfile& p = *found->second;
                    if (p.hasInfo) {
                        answer.set_worktel(p.info.worktel());
                        answer.set_tel(p.info.tel());
                        answer.set_eamil(p.info.eamil());
                        answer.set_worksign(p.info.worksign());
                        answer.set_privateauth(p.info.privateauth());
                    }
                    if (!p.headIcon.empty())
                        answer.set_memheadiconpath(p.headIcon);
                }
            }
            Send(c, Msg::Member_Info_Response, answer.SerializeAsString());
            return true;
        }
        case Msg::Update_My_Info: {
            LoginMsgPack::UpdateMyInfo request;
            if (!request.ParseFromString(body) || request.updateinfo().memid() != c.memberId) {
                BadInput(c, "update my info");
                return true;
            }
            {
                std::lock_guard<std::mutex> lock(profileMutex_);
                StoredProfile& p = profileOf(c.memberId);
                // The new profile replaces the earlier one whole; fields missing from this request
                // are not kept from the last.
                p.info = request.updateinfo();
                p.hasInfo = true;
            }
            LoginMsgPack::UpdateMyInfoResp answer;
            answer.set_result(true);
            *answer.mutable_updateinfo() = request.updateinfo();
            Send(c, Msg::Update_My_Info_Resp, answer.SerializeAsString());
            return true;
        }
        case Msg::Update_My_HeadIcon: {
            LoginMsgPack::UpdateMyHeadIcon request;
            if (!request.ParseFromString(body) || request.memid() != c.memberId) {
                BadInput(c, "update head icon");
                return true;
            }
            {
                std::lock_guard<std::mutex> lock(profileMutex_);
                // An empty path puts the member back to having no picture, as the readers take
                // empty for not set.
                profileOf(c.memberId).headIcon = request.memheadicon();
            }
            LoginMsgPack::UpdateMyHeadIconResp answer;
            answer.set_result(true);
            answer.set_memheadicon(request.memheadicon());
            Send(c, Msg::Update_My_HeadIcon_Resp, answer.SerializeAsString());
            return true;
        }
        case Msg::Modify_Member_Password: {
            OrganizePack::ModifyMemberPassword request;
            if (!request.ParseFromString(body)) {
                BadInput(c, "modify password");
                return true;
            }
            // Another member's password is the administrator's business, answered elsewhere.
            if (request.modifyid() != request.memid())
                return false;
            OrganizePack::ModifyMemberPassword_Resp answer;
            answer.set_modifyid(request.modifyid());
            // Only on the member's own signed-in connection, and only a digest.
            const bool own = request.memid() == c.memberId && c.memberId != 0;
            // Checked apart from ownership so that each failure has its code; when both fail, the
            // ownership error is the one reported.
            const bool digest = IsDigest(request.password());
            answer.set_result(own && digest);
            if (!own)
                answer.set_errcode(kNotOwnError);
            else if (!digest)
                answer.set_errcode(kBadDigestError);
            else {
                // Reached only if both checks passed. PasswordDigestOf returns the new digest from
                // now on.
                std::lock_guard<std::mutex> lock(profileMutex_);
                profileOf(c.memberId).passwordDigest = request.password();
            }
            Send(c, Msg::Modify_Member_Password_Resp, answer.SerializeAsString());
            return true;
        }
        default:
            return false;
    }
}

}  // namespace testserver
