// The company a test server serves: departments, members with their sign-in secrets, contact groups,
// communities, discussion groups and persons of other companies.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testserver {

struct FixtureDepartment {
    FixtureDepartment() = default;
    FixtureDepartment(int id_, int parentId_, int sortId_, std::string name_)
        : id(id_), parentId(parentId_), sortId(sortId_), name(std::move(name_)) {}

    int id = 0;
    int parentId = 0;
    int sortId = 0;
    std::string name;  // UTF-8
    // The card's details (UTF-8); empty ones are not sent.
    std::string address;
    std::string tel;
    std::string website;
    std::string phone;
    std::string detail;
};

struct FixtureMember {
    int id = 0;
    int departmentId = 0;
    int sortId = 0;
    int sex = 0;  // 0 male, 1 female
    std::string account;
    std::string passwordDigest;  // MD5 of the UTF-8 password, 32 upper-case hexadecimal characters
    std::string realName;
    std::string job;
    std::string authString;  // rights: character i is '1' when right i is granted; empty for none
    // The administrator's view: the member's authority (0 until the server gives one) and the contact
    // details only administrators edit (UTF-8).
    int authId = 0;
    std::string email;
    std::string workTel;
    std::string tel;
    std::string birthday;
    std::string introduce;
    std::string depHide;  // departments hidden from the member, each id followed by ","
};

// An authority of the company: a role with a name (UTF-8) and its rights string.
struct FixtureAuthority {
    int id = 0;
    std::string name;
    std::string rights;
};

// A person of another company: known to members through external contact groups, communities and
// discussion groups; may sign in too when an account is given.
struct FixtureOutsider {
    int id = 0;
    int sex = 0;
    std::string account;
    std::string passwordDigest;
    std::string realName;
};

struct FixtureContactGroup {
    int ownerId = 0;
    uint32_t groupId = 0;
    int type = 0;  // 0 internal, 1 external
    std::string name;
    std::vector<int> members;
};

struct FixtureCommunity {
    uint32_t id = 0;
    uint32_t creatorId = 0;
    std::string name;
    std::string notice;
    std::vector<int> admins;
    std::vector<int> members;
    int silenced = 0;   // 1 while only the creator and the administrators may speak
    int attribute = 2;  // visibility: 0 private, 1 protected, 2 public
};

struct FixtureDiscGroup {
    int id = 0;
    int creatorId = 0;
    std::string name;
    std::vector<int> members;
};

struct Fixture {
    uint32_t companyId = 1;
    std::string companyName;
    std::string companyShortName;
    std::vector<FixtureDepartment> departments;
    std::vector<FixtureMember> members;
    std::vector<FixtureOutsider> outsiders;
    std::vector<FixtureContactGroup> contactGroups;
    std::vector<FixtureCommunity> communities;
    std::vector<FixtureDiscGroup> discGroups;
    std::vector<FixtureAuthority> authorities;

    const FixtureMember* FindMember(int id) const;
    const FixtureMember* FindMemberByAccount(const std::string& account) const;
    const FixtureOutsider* FindOutsider(int id) const;
    const FixtureOutsider* FindOutsiderByAccount(const std::string& account) const;
    const FixtureCommunity* FindCommunity(uint32_t id) const;
    const FixtureDiscGroup* FindDiscGroup(int id) const;
};

// The digest the client sends for a password: MD5 of its UTF-8 bytes in upper-case hexadecimal.
std::string PasswordDigest(const std::string& password);

// Reads a fixture file (XML, see the README of the test server). Returns false with a reason on a
// malformed file.
bool LoadFixture(const std::string& path, Fixture* fixture, std::string* error);

// A company of the given size for load tests: departments of 50 members, accounts "user<N>" with the
// password "pass<N>".
Fixture MakeGeneratedFixture(int memberCount);

// A fault for the client's organisation handling: a chain of `depth` departments, each the only child
// of the one before, under the top department (the first without a parent), with ids after the largest
// one. Returns the id of the bottom department, or 0 when the fixture has no top department.
int AddDepartmentChain(Fixture* fixture, int depth);

// Comma list of ids, as the protocol writes member lists.
std::string JoinIds(const std::vector<int>& ids);
std::vector<int> SplitIds(const std::string& text);

}  // namespace testserver
