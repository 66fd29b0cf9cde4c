/*
 * Fills the process-wide session with the people and groups of a fixture file, as seen by one
 * chosen member. The fixture is read into a local object first, so a failed load returns false
 * before the session is touched. After that each record is turned into a heap object, its text
 * widened from UTF-8 where needed, and passed to the session by pointer.
 */
#include "tools/listview/DemoSession.h"

#include "core/session/CSessionData.h"
#include "win32/utf8.h"
#include "tools/testserver/Fixture.h"

bool LoadDemoSession(const std::string& fixturePath, int ownMemberId, std::string* error) {
    testserver::Fixture fixture;
    if (!testserver::LoadFixture(fixturePath, &fixture, error)) {
        return false;
    }
    CSessionData& session = CSessionData::Instance();
    for (const auto& d : fixture.departments) {
        auto* department = new COrgDepData();
        department->DepId = d.id;
        department->ParentId = d.parentId;
        department->SortId = d.sortId;
        // The top department is named after the company, as the organisation answer is read.
        const std::wstring name = win32::Utf8ToWideText(d.parentId == 0 ? fixture.companyName : d.name);
        department->SetName(name.c_str());
        session.AddDepartment(department);
    }
    int n = 0;
    for (const auto& m : fixture.members) {
        auto* member = new COrgMemData();
        member->MemId = m.id;
        member->DepId = m.departmentId;
        member->SortId = m.sortId;
        member->Sex = m.sex;
        member->SetRealName(win32::Utf8ToWideText(m.realName));
        // The user name joins account and company id, so account "lisi" in company 7 becomes
        // "lisi@7".
        member->SetUserName(win32::Utf8ToWideText(m.account + "@" + std::to_string(fixture.companyId)));
        // Presence varies along the list: on line, busy, on a phone only, off line.
        const int pattern = n++ % 4;
        // Over four members in turn, DeskState/MobileState run 0/3, 2/3, 3/0, 3/3, then repeat.
        member->DeskState = pattern == 0 ? 0 : pattern == 1 ? 2 : 3;
        member->MobileState = pattern == 2 ? 0 : 3;
        // The own member still uses up a turn in the pattern, but its DeskState is forced to 0.
        // The same object serves as own member and list entry, so a change to one shows in both.
        if (m.id == ownMemberId) {
            member->DeskState = 0;
            session.SetMyMember(member);
        }
        session.AddMember(member);
    }
    for (const auto& o : fixture.outsiders) {
        auto* person = new CUserBriefData(o.id);
        person->SetRealName(win32::Utf8ToWideText(o.realName));
        person->Sex = o.sex;
        // Presence follows the id's parity: 3001 gets 0, 3002 gets 3.
        person->DeskState = o.id % 2 ? 0 : 3;
        session.AddUserBrief(person);
    }
    for (const auto& g : fixture.contactGroups) {
        // Contact groups belong to one owner, so other members' groups are left out.
        if (g.ownerId != ownMemberId) {
            continue;
        }
        auto* group = new CContactGroupData();
        const std::string members = testserver::JoinIds(g.members);
        group->SetFromInfo(int(g.groupId), g.type, &members, g.name);
        session.AddContactGroup(group);
    }
    for (const auto& c : fixture.communities) {
        auto* community = new CCommunityData();
        const std::string admins = testserver::JoinIds(c.admins);
        const std::string members = testserver::JoinIds(c.members);
        community->SetFromInfo(int(c.id), int(c.creatorId), 2, 0, c.name, &c.notice, &admins, &members);
        // When the session refuses the community, it is still owned here and must be freed.
        if (!session.AddCommunity(community)) {
            delete community;
        }
    }
    for (const auto& g : fixture.discGroups) {
        auto* group = new CDiscGroupData();
        const std::string members = testserver::JoinIds(g.members);
        group->SetFromInfo(g.id, g.creatorId, &members, &g.name);
        // As with communities, a refused group is freed here, and the load carries on and still
        // returns true.
        if (!session.AddDiscGroup(group)) {
            delete group;
        }
    }
    return true;
}
