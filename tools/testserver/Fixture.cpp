/*
 * Turns a company description into a Fixture, read from an XML file or generated from a member
 * count, and looks entries up in it by id or account. LoadFixture walks the children of the root
 * element, reads their attributes through small helpers with fallbacks, and hands the result over
 * only once the whole file has been accepted. Both sources store sign-in secrets as digests. Id
 * lists pass between text and vectors through JoinIds and SplitIds.
 */
#include "tools/testserver/Fixture.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "foundation/Md5.h"

namespace testserver {

namespace {

// The value is copied into a string, so it outlives the XML document; fallback must not be null.
std::string Attr(const tinyxml2::XMLElement* e, const char* name, const char* fallback = "") {
    const char* v = e->Attribute(name);
    return v ? v : fallback;
}

int IntAttr(const tinyxml2::XMLElement* e, const char* name, int fallback = 0) {
    int v = fallback;
    // tinyxml2 leaves v alone when the attribute is missing or is not a number, so both cases end
    // in the fallback.
    e->QueryIntAttribute(name, &v);
    return v;
}

// A member's secret is given either as the password itself or as its digest.
std::string SecretOf(const tinyxml2::XMLElement* e) {
    // A digest wins over a password when both are given and is taken as written, so it has to be
    // in PasswordDigest's upper-case form to match. With neither attribute the result is the
    // digest of the empty password.
    std::string digest = Attr(e, "digest");
    if (!digest.empty())
        return digest;
    return PasswordDigest(Attr(e, "password"));
}

// The client reads the rights string by index: character i is '1' when right i is granted.
bool IsRightsString(const std::string& text) {
    // An empty string passes too: it stands for no rights.
    return text.find_first_not_of("01") == std::string::npos;
}

}  // namespace

std::string PasswordDigest(const std::string& password) {
    MD5_CTX context;
    Md5Init(&context);
    Md5Update(&context, password.data(), static_cast<unsigned>(password.size()));
    unsigned char digest[16];
    Md5Final(digest, &context);
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : digest) {
        // The high half of the byte comes first: 0x3F becomes "3F", and 16 bytes give 32
        // characters.
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

std::string JoinIds(const std::vector<int>& ids) {
    std::string text;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i)
            text += ',';
        text += std::to_string(ids[i]);
    }
    return text;
}

std::vector<int> SplitIds(const std::string& text) {
    std::vector<int> ids;
    size_t start = 0;
    // The bound is <= and start becomes size + 1 after the last piece, which ends the loop. Empty
    // pieces are skipped: "4,,7" gives 4 and 7, and an empty text gives no ids. atoi turns a piece
    // that is not a number into 0.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            ids.push_back(std::atoi(text.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return ids;
}

// Searches in stored order, so the first of several equal ids wins. The pointer goes into the
// members vector and is good only until that vector changes.
const FixtureMember* Fixture::FindMember(int id) const {
    for (const auto& m : members)
        if (m.id == id)
            return &m;
    return nullptr;
}

const FixtureMember* Fixture::FindMemberByAccount(const std::string& account) const {
    for (const auto& m : members)
        if (m.account == account)
            return &m;
    return nullptr;
}

const FixtureOutsider* Fixture::FindOutsider(int id) const {
    for (const auto& o : outsiders)
        if (o.id == id)
            return &o;
    return nullptr;
}

const FixtureOutsider* Fixture::FindOutsiderByAccount(const std::string& account) const {
    // Outsiders without an account must not be found by an empty name.
    for (const auto& o : outsiders)
        if (!o.account.empty() && o.account == account)
            return &o;
    return nullptr;
}

const FixtureCommunity* Fixture::FindCommunity(uint32_t id) const {
    for (const auto& c : communities)
        if (c.id == id)
            return &c;
    return nullptr;
}

const FixtureDiscGroup* Fixture::FindDiscGroup(int id) const {
    for (const auto& g : discGroups)
        if (g.id == id)
            return &g;
    return nullptr;
}

bool LoadFixture(const std::string& path, Fixture* fixture, std::string* error) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        if (error)
            *error = std::string("cannot read fixture ") + path + ": " + doc.ErrorStr();
        return false;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("Company");
    if (!root) {
        if (error)
            *error = "fixture has no Company element";
        return false;
    }
    // Everything is collected in this local Fixture and moved out at the end, so a failed load
    // leaves *fixture as it was.
    Fixture f;
    f.companyId = static_cast<uint32_t>(IntAttr(root, "id", 1));
    f.companyName = Attr(root, "name");
    f.companyShortName = Attr(root, "short", f.companyName.c_str());
    for (auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        std::string kind = e->Name();
        if (kind == "Department") {
            FixtureDepartment d(IntAttr(e, "id"), IntAttr(e, "parent"), IntAttr(e, "sort"), Attr(e, "name"));
            d.address = Attr(e, "address");
            d.tel = Attr(e, "tel");
            d.website = Attr(e, "website");
            d.phone = Attr(e, "phone");
            d.detail = Attr(e, "detail");
            f.departments.push_back(std::move(d));
        } else if (kind == "Member") {
            FixtureMember m;
            m.id = IntAttr(e, "id");
            m.departmentId = IntAttr(e, "department");
            m.sortId = IntAttr(e, "sort");
            m.sex = IntAttr(e, "sex");
            m.account = Attr(e, "account");
            m.passwordDigest = SecretOf(e);
            m.realName = Attr(e, "name");
            m.job = Attr(e, "job");
            m.authString = Attr(e, "auth");
            if (!IsRightsString(m.authString)) {
                if (error)
                    *error = "member " + std::to_string(m.id) +
                             ": auth must be one character 0 or 1 per right, not \"" + m.authString + "\"";
                return false;
            }
            f.members.push_back(m);
        } else if (kind == "Outsider") {
            FixtureOutsider o;
            o.id = IntAttr(e, "id");
            o.sex = IntAttr(e, "sex");
            o.account = Attr(e, "account");
            // Without an account there is no secret; SecretOf would otherwise store the digest of
            // the empty password.
            o.passwordDigest = o.account.empty() ? std::string() : SecretOf(e);
            o.realName = Attr(e, "name");
            f.outsiders.push_back(o);
        } else if (kind == "ContactGroup") {
            FixtureContactGroup g;
            g.ownerId = IntAttr(e, "owner");
            g.groupId = static_cast<uint32_t>(IntAttr(e, "id"));
            g.type = IntAttr(e, "type");
            g.name = Attr(e, "name");
            g.members = SplitIds(Attr(e, "members"));
            f.contactGroups.push_back(g);
        } else if (kind == "Community") {
            FixtureCommunity c;
            c.id = static_cast<uint32_t>(IntAttr(e, "id"));
            c.creatorId = static_cast<uint32_t>(IntAttr(e, "creator"));
            c.name = Attr(e, "name");
            c.notice = Attr(e, "notice");
            c.admins = SplitIds(Attr(e, "admins"));
            c.members = SplitIds(Attr(e, "members"));
            c.silenced = IntAttr(e, "silenced");
            f.communities.push_back(c);
        } else if (kind == "DiscGroup") {
            FixtureDiscGroup g;
            g.id = IntAttr(e, "id");
            g.creatorId = IntAttr(e, "creator");
            g.name = Attr(e, "name");
            g.members = SplitIds(Attr(e, "members"));
            f.discGroups.push_back(g);
        } else {
            // An unknown element fails the load, so a misspelt kind does not pass unnoticed.
            if (error)
                *error = "unknown fixture element " + kind;
            return false;
        }
    }
    *fixture = std::move(f);
    return true;
}

Fixture MakeGeneratedFixture(int memberCount) {
    constexpr int kMembersPerDepartment = 50;
    Fixture f;
    f.companyId = 1;
    f.companyName = "Generated Components Ltd.";
    f.companyShortName = "Generated";
    f.departments.push_back({1, 0, 0, "Head office"});
    for (int i = 0; i < memberCount; ++i) {
        // Ids run from 2 up, since 1 is the head office: members 0 to 49 go to department 2, and
        // member 50 opens department 3. With 120 members the last department, 4, holds 20.
        int department = 2 + i / kMembersPerDepartment;
        // A department is added when its first member comes up, so none stays empty; zero members
        // leave only the head office.
        if (i % kMembersPerDepartment == 0)
            f.departments.push_back({department, 1, department, "Department " + std::to_string(department)});
        FixtureMember m;
        m.id = 1000 + i;
        m.departmentId = department;
        m.sortId = i;
        m.sex = i % 2;
        m.account = "user" + std::to_string(i);
        m.passwordDigest = PasswordDigest("pass" + std::to_string(i));
        m.realName = "Member " + std::to_string(i);
        f.members.push_back(m);
    }
    return f;
}

int AddDepartmentChain(Fixture* fixture, int depth) {
    int top = 0;
    int largest = 0;
    for (const FixtureDepartment& d : fixture->departments) {
        if (top == 0 && d.parentId == 0)
            top = d.id;
        largest = std::max(largest, d.id);
    }
    if (top == 0)
        return 0;
    int parent = top;
    for (int level = 0; level < depth; ++level) {
        // With largest id 3, top department 1 and depth 3 the new ids are 4, 5 and 6, under 1, 4
        // and 5, and 6 is returned. Depth 0 adds nothing and returns the top department.
        const int id = largest + 1 + level;
        fixture->departments.push_back({id, parent, level, "Level " + std::to_string(level + 1)});
        parent = id;
    }
    return parent;
}

}  // namespace testserver
