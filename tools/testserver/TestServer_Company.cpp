// The server side of the company's own settings: the push settings (1442), the company details
// (1610) and the company logo (1612). Only an asker whose rights string grants right 6 (the whole
// company) changes them; an applied change is answered to every signed-in client, a refusal to the
// asker alone, and nothing a request names is kept unchecked.
#include <algorithm>
#include <set>

#include "Msg.pb.h"
#include "PushMsg.pb.h"
#include "tools/testserver/AdminWire.h"
#include "tools/testserver/TestServer.h"

namespace testserver {

namespace {

// A rights string that lacks this right gets kErrNoRight for all three requests;
// HandleCompanyRequest tests it once and each branch uses the outcome.
constexpr unsigned kRightManageCompany = 6;
constexpr size_t kMaxPushMembers = 20;
constexpr size_t kMaxNameChars = 50;
constexpr size_t kMaxTextChars = 100;
// Counted in bytes with size(), unlike the two limits above, which ValidText compares with a count
// from Utf8Chars.
constexpr size_t kMaxLogoUrlBytes = 1024;
constexpr int kErrNoRight = 1;
// Covers both a body that does not parse and a value outside its allowed range, so the client
// cannot tell the two apart by the code.
constexpr int kErrBadRequest = 2;

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61, count as below
// 0x20, and get every non-ASCII text refused. Tabs and line breaks are control bytes here too.
bool HasControlBytes(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f; });
}

// An empty text passes, so a caller that needs one filled in, as the company names are, has to
// test for that itself.
bool ValidText(const std::string& text, size_t maxChars) {
    return Utf8Chars(text) <= maxChars && !HasControlBytes(text);
}

// ",1,5," with every number a member of the company, at most twenty, none twice; "," is nobody.
bool ValidMemberStr(const Fixture& fixture, const std::string& text) {
    // The first and last character may be the same comma, which is how "," gets through: the loop
    // below then starts at 1, the size of the text, and never runs.
    if (text.empty() || text.front() != ',' || text.back() != ',')
        return false;
    std::set<int> seen;
    size_t at = 1;
    // For ",1,5," the parts are "1" (at 1, end 2) and "5" (at 3, end 4), then at becomes 5 and the
    // loop stops. find() cannot miss, because the text is known to end in a comma.
    while (at < text.size()) {
        const size_t end = text.find(',', at);
        const std::string part = text.substr(at, end - at);
        // Nine digits at most keeps std::stoi within int, as 999999999 is below 2147483647; a
        // longer number could make it throw. An empty part, as in ",,", is refused here as well.
        if (part.empty() || part.size() > 9 || !std::all_of(part.begin(), part.end(), ::isdigit))
            return false;
        const int id = std::stoi(part);
        // The set holds numbers, not text, so ",7,07," is refused as a duplicate. The insert comes
        // before the size test, so the twentieth member still passes and the twenty-first is
        // refused.
        if (fixture.FindMember(id) == nullptr || !seen.insert(id).second || seen.size() > kMaxPushMembers)
            return false;
        at = end + 1;
    }
    return true;
}

bool ValidLogoUrl(const std::string& url) {
    return url.size() <= kMaxLogoUrlBytes && !HasControlBytes(url) &&
           (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) &&
           url.find('/', url.find("//") + 2) != std::string::npos;
}

}  // namespace

// Pairs each stored text with its setter and skips the empty ones, so those fields stay unset in
// the message. The lock is held to the end because the table points straight into companyDetails_.
void TestServer::FillCompanyDetails(Msg::CompanyInfo* company) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::pair<const std::string*, void (Msg::CompanyInfo::*)(const std::string&)> texts[] = {
        {&companyDetails_.address, &Msg::CompanyInfo::set_compaddr},
        {&companyDetails_.tel, &Msg::CompanyInfo::set_comptel},
        {&companyDetails_.webSite, &Msg::CompanyInfo::set_compwebsite},
        {&companyDetails_.phone, &Msg::CompanyInfo::set_compphone},
        {&companyDetails_.logoUrl, &Msg::CompanyInfo::set_logourl},
    };
    for (const auto& text : texts)
        if (!text.first->empty())
            (company->*text.second)(*text.first);
}

// Takes mutex_ itself, so the caller must not hold it. The member string is filled in only once
// settings exist, which keeps "never set" (no field) apart from "nobody" (",").
void TestServer::FillPushSettings(Msg::PushSetInfo* info) const {
    std::lock_guard<std::mutex> lock(mutex_);
    info->set_compid(fixture_.companyId);
    info->set_allocrule(companyDetails_.pushAlloc);
    info->set_tertype(companyDetails_.pushBuyers);
    info->set_modeltype(companyDetails_.pushModels);
    if (companyDetails_.pushSet)
        info->set_memberstr(companyDetails_.pushMembers);
}

bool TestServer::HasPushSettings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return companyDetails_.pushSet;
}

// Returned by value, so the copy is made while the lock is still held.
std::string TestServer::PushMemberStr() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return companyDetails_.pushMembers;
}

std::string TestServer::CompanyLogoUrl() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return companyDetails_.logoUrl;
}

// Stores the string without ValidMemberStr and leaves the allocation, buyer and model rules as
// they were; the caller answers for the ",1,5," form.
void TestServer::SetCompanyPushMembers(const std::string& memberStr) {
    std::lock_guard<std::mutex> lock(mutex_);
    companyDetails_.pushSet = true;
    companyDetails_.pushMembers = memberStr;
}

// False means the type is not one of these three and nothing was sent. True means the request was
// dealt with, by a refusal as much as by a change.
bool TestServer::HandleCompanyRequest(Connection& c, uint32_t type, const std::string& body) {
    if (type != Msg::Set_Push_Info && type != Msg::Modify_Company_Info && type != Msg::Update_Comp_Logo_Info)
        return false;
    // An asker who is not in the fixture simply has no right. The result is used only after
    // parsing, so a broken body gets kErrBadRequest even from someone without the right.
    const FixtureMember* asker = fixture_.FindMember(c.memberId);
    const bool wholeCompany = asker != nullptr && Grants(asker->authString, kRightManageCompany);
    // Generic because the three answers are different message types. It keeps whatever the branch
    // has already filled in, and returns true so that a branch can end with "return refuse(...)".
    auto refuse = [&](auto& answer, uint32_t answerType, int errCode) {
        answer.set_result(false);
        answer.set_errcode(errCode);
        Send(c, answerType, Body(answer));
        return true;
    };

    if (type == Msg::Set_Push_Info) {
        PushPack::SetPushInfo request;
        PushPack::SetPushInfo_resp answer;
        // Set before the first possible refusal, so that a refusal carries these fields too; on
        // success FillPushSettings overwrites them with the stored values.
        answer.mutable_pushinfo()->set_compid(fixture_.companyId);
        answer.mutable_pushinfo()->set_allocrule(0);
        answer.mutable_pushinfo()->set_tertype(0);
        if (!request.ParseFromString(body))
            return refuse(answer, Msg::Set_Push_Info_Resp, kErrBadRequest);
        if (!wholeCompany)
            return refuse(answer, Msg::Set_Push_Info_Resp, kErrNoRight);
        const Msg::PushSetInfo& wanted = request.pushinfo();
        // The buyer rule runs from 1 to 2 while the other two run from 0 to 1. Clearing the list
        // takes ",", since an empty string fails ValidMemberStr.
        if (!ValidMemberStr(fixture_, wanted.memberstr()) ||
            (wanted.allocrule() != 0 && wanted.allocrule() != 1) ||
            (wanted.tertype() != 1 && wanted.tertype() != 2) ||
            (wanted.modeltype() != 0 && wanted.modeltype() != 1))
            return refuse(answer, Msg::Set_Push_Info_Resp, kErrBadRequest);
        {
            // This block must close before FillPushSettings below, which locks the same
            // non-recursive mutex and would otherwise deadlock.
            std::lock_guard<std::mutex> lock(mutex_);
            companyDetails_.pushSet = true;
            companyDetails_.pushMembers = wanted.memberstr();
            companyDetails_.pushAlloc = wanted.allocrule();
            companyDetails_.pushBuyers = wanted.tertype();
            companyDetails_.pushModels = wanted.modeltype();
        }
        answer.set_result(true);
        FillPushSettings(answer.mutable_pushinfo());
        ToEveryoneSignedIn(Msg::Set_Push_Info_Resp, Body(answer));
        return true;
    }

    if (type == Msg::Modify_Company_Info) {
        PushPack::ModifyCompanyInfo request;
        PushPack::ModifyCompanyInfo_Resp answer;
        // A refusal thus carries the names still in force; an applied change replaces them with
        // the new ones further down.
        answer.set_companyname(fixture_.companyName);
        answer.set_simpname(fixture_.companyShortName);
        if (!request.ParseFromString(body))
            return refuse(answer, Msg::Modify_Company_Info_Resp, kErrBadRequest);
        if (!wholeCompany)
            return refuse(answer, Msg::Modify_Company_Info_Resp, kErrNoRight);
        // These four may be empty, the two names may not. The pointers refer into request, which
        // outlives their use.
        const std::string* optional[] = {&request.compaddr(), &request.comptel(), &request.compwebsite(),
                                         &request.compphone()};
        if (request.companyname().empty() || !ValidText(request.companyname(), kMaxNameChars) ||
            request.simpname().empty() || !ValidText(request.simpname(), kMaxNameChars) ||
            std::any_of(std::begin(optional), std::end(optional),
                        [](const std::string* text) { return !ValidText(*text, kMaxTextChars); }))
            return refuse(answer, Msg::Modify_Company_Info_Resp, kErrBadRequest);
        // All checks are done before this first write, so a refused request leaves names, details
        // and departments as they were.
        fixture_.companyName = request.companyname();
        fixture_.companyShortName = request.simpname();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The four texts are replaced as a set: one that arrives empty clears the stored value
            // rather than keeping it.
            companyDetails_.address = request.compaddr();
            companyDetails_.tel = request.comptel();
            companyDetails_.webSite = request.compwebsite();
            companyDetails_.phone = request.compphone();
        }
        // Departments without a parent carry the company's name, so they are renamed along with
        // it.
        for (auto& d : fixture_.departments)
            if (d.parentId == 0)
                d.name = request.companyname();
        answer.set_result(true);
        answer.set_companyname(request.companyname());
        answer.set_simpname(request.simpname());
        // Empty texts are left out of the answer, the same way FillCompanyDetails leaves them out.
        if (!request.compaddr().empty())
            answer.set_compaddr(request.compaddr());
        if (!request.comptel().empty())
            answer.set_comptel(request.comptel());
        if (!request.compwebsite().empty())
            answer.set_compwebsite(request.compwebsite());
        if (!request.compphone().empty())
            answer.set_compphone(request.compphone());
        ToEveryoneSignedIn(Msg::Modify_Company_Info_Resp, Body(answer));
        return true;
    }

    // The test at the top lets three types in and two have returned by now, so this is the logo
    // request.
    PushPack::UpdateCompLogoInfo request;
    PushPack::UpdateCompLogoInfoResp answer;
    if (!request.ParseFromString(body))
        return refuse(answer, Msg::Update_Comp_Logo_Info_Resp, kErrBadRequest);
    if (!wholeCompany)
        return refuse(answer, Msg::Update_Comp_Logo_Info_Resp, kErrNoRight);
    // No address removes the logo.
    if (request.has_memheadicon() && !ValidLogoUrl(request.memheadicon()))
        return refuse(answer, Msg::Update_Comp_Logo_Info_Resp, kErrBadRequest);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A removed logo is stored as an empty string, which FillCompanyDetails then leaves out of
        // the company details.
        companyDetails_.logoUrl = request.has_memheadicon() ? request.memheadicon() : std::string();
    }
    answer.set_result(true);
    // On success, an answer without the field tells clients that the logo was removed.
    if (request.has_memheadicon())
        answer.set_memheadicon(request.memheadicon());
    ToEveryoneSignedIn(Msg::Update_Comp_Logo_Info_Resp, Body(answer));
    return true;
}

}  // namespace testserver
