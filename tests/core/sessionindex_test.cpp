// The organisation's indexes against a plain model that walks the lists the way the session data is
// defined to: every add, remove and move, with duplicate ids, unknown parents and cycles, must give
// the same records in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/session/CSessionData.h"

namespace {

// Non-owning mirror of the two lists; every answer found by walking them from the front.
struct Model {
    // Both lists are in the order of adding and may hold the same id more than once. The pointers
    // are shared with the session under test, which owns the records, so the model must let go of
    // a record before the session deletes it.
    std::list<COrgDepData*> departments;
    std::list<COrgMemData*> members;

    // With repeated ids the first record in the list is the answer, and the session must pick the
    // same one.
    COrgDepData* FindDepartment(int id) const {
        for (COrgDepData* d : departments)
            if (d->DepId == id)
                return d;
        return nullptr;
    }
    COrgMemData* FindMember(int id) const {
        for (COrgMemData* m : members)
            if (m->MemId == id)
                return m;
        return nullptr;
    }
    COrgDepData* Root() const {
        for (COrgDepData* d : departments)
            if (d->ParentId == 0)
                return d;
        return nullptr;
    }
    // The sort is stable: departments with equal SortId stay in list order. The parent need not
    // exist, so children of 0 or of an unknown id are found as well.
    std::vector<COrgDepData*> Children(int parent) const {
        std::vector<COrgDepData*> out;
        for (COrgDepData* d : departments)
            if (d->ParentId == parent)
                out.push_back(d);
        std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->SortId < b->SortId; });
        return out;
    }
    // Listing one department wants sort order, while walking or removing a tree takes its members
    // in list order; hence the flag.
    std::vector<COrgMemData*> MembersOf(int dep, bool sorted) const {
        std::vector<COrgMemData*> out;
        for (COrgMemData* m : members)
            if (m->DepId == dep)
                out.push_back(m);
        if (sorted)
            std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->SortId < b->SortId; });
        return out;
    }
    // Own members first, then each child in sort order. The set holds department ids, so a circle
    // ends, and a second department with the same id does not bring its members in twice.
    void Subtree(int dep, std::vector<COrgMemData*>& out, std::set<int>& seen) const {
        if (!seen.insert(dep).second)
            return;
        for (COrgMemData* m : MembersOf(dep, false))
            out.push_back(m);
        for (COrgDepData* child : Children(dep))
            Subtree(child->DepId, out, seen);
    }
    // Takes out the first record with the id and leaves later ones in place.
    void RemoveMember(int id) {
        for (auto it = members.begin(); it != members.end(); ++it)
            if ((*it)->MemId == id) {
                members.erase(it);
                return;
            }
    }
    void RemoveTree(int dep, std::set<int>& seen) {
        if (!seen.insert(dep).second)
            return;
        std::vector<int> ids;
        for (COrgMemData* m : MembersOf(dep, false))
            ids.push_back(m->MemId);
        // Removal goes by id and not by record. If id 5 stands first in department 1 and again in
        // department 2, removing department 2 takes the one in department 1, because it comes
        // first in the list. The session has to match this exactly.
        for (int id : ids)
            RemoveMember(id);
        // The ids are copied before the recursion, since it erases departments that the child
        // pointers refer to.
        std::vector<int> childIds;
        for (COrgDepData* child : Children(dep))
            childIds.push_back(child->DepId);
        for (int child : childIds)
            RemoveTree(child, seen);
        // The department itself goes last, after its children, and just one record for its id.
        // When dep is 0 or unknown there is none to erase, but whatever names it as parent or
        // department is still removed.
        for (auto it = departments.begin(); it != departments.end(); ++it)
            if ((*it)->DepId == dep) {
                departments.erase(it);
                return;
            }
    }
};

// The element type is taken from the list, which here means pointers. Comparing two results
// therefore asks for the very same records in the same order, not for equal contents.
template <typename Records>
auto AsVector(const Records& list) {
    return std::vector<std::decay_t<decltype(*list.begin())>>(list.begin(), list.end());
}

constexpr int kMemberIds = 24;      // small ranges, so ids repeat
constexpr int kDepartmentIds = 10;  // 0 and kDepartmentIds + 1 are asked for too: top and unknown

// Compares every query for every id in use, plus 0 and one past the end. A fatal check leaves only
// this function, so the caller wraps it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
void ExpectSame(const CSessionData& session, const Model& model, const std::string& step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(AsVector(session.GetMembers()), AsVector(model.members));
    ASSERT_EQ(AsVector(session.GetDepartments()), AsVector(model.departments));
    EXPECT_EQ(session.GetRootDepartment(), model.Root());
    for (int id = 0; id <= kMemberIds + 1; ++id)
        ASSERT_EQ(session.FindMember(id), model.FindMember(id)) << "member " << id;
    for (int dep = 0; dep <= kDepartmentIds + 1; ++dep) {
        SCOPED_TRACE("department " + std::to_string(dep));
        ASSERT_EQ(session.FindDepartment(dep), model.FindDepartment(dep));
        std::list<COrgDepData*> children;
        session.GetChildDepartments(dep, children);
        ASSERT_EQ(AsVector(children), model.Children(dep));
        std::list<COrgMemData*> members;
        session.GetDepartmentMembers(dep, members);
        ASSERT_EQ(AsVector(members), model.MembersOf(dep, true));
        std::vector<COrgMemData*> subtree;
        std::set<int> seen;
        model.Subtree(dep, subtree, seen);
        // The list was filled with the department's own members above and is reused.
        members.clear();
        session.GetSubtreeMembers(dep, members);
        ASSERT_EQ(AsVector(members), subtree);
        int online = -1;
        EXPECT_EQ(session.CountDepartmentMembers(dep, &online), static_cast<int>(subtree.size()));
        EXPECT_EQ(online,
                  std::count_if(subtree.begin(), subtree.end(), [](auto* m) { return m->IsOnline(); }));
        // The session's answer is at least 1, even when there are no children or all their sort
        // numbers are 0, so the model starts from 1 too.
        int largest = 1;
        for (COrgDepData* d : model.Children(dep))
            largest = std::max(largest, d->SortId);
        EXPECT_EQ(session.GetMaxChildDepartmentSortId(dep), largest);
        largest = 1;
        for (COrgMemData* m : model.MembersOf(dep, false))
            largest = std::max(largest, m->SortId);
        EXPECT_EQ(session.GetMaxMemberSortId(dep), largest);
    }
}

}  // namespace

TEST(SessionDataIndexes, EveryChangeKeepsTheListsAnswers) {
    // The start value is fixed so that a failing run can be repeated. The generator is not reset
    // between the four rounds: the round number in the messages is a label, and a later round
    // depends on the numbers drawn before it.
    std::mt19937 random(20261226);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int seed = 0; seed < 4; ++seed) {
        CSessionData session;
        Model model;
        for (int step = 0; step < 300; ++step) {
            std::string what;
            // Adding has half of the ten outcomes, three for members and two for departments, so
            // the lists grow faster than single removals shrink them.
            switch (pick(0, 9)) {
                case 0:
                case 1:
                case 2: {
                    auto* m = new COrgMemData;
                    m->MemId = pick(1, kMemberIds);
                    m->DepId = pick(0, kDepartmentIds + 1);
                    m->SortId = pick(0, 3);  // ties are common
                    m->DeskState = pick(0, 1) ? kStateOnline : kStateOffline;
                    model.members.push_back(m);
                    session.AddMember(m);
                    what = "add member " + std::to_string(m->MemId);
                    break;
                }
                case 3:
                case 4: {
                    auto* d = new COrgDepData;
                    d->DepId = pick(1, kDepartmentIds);
                    // One in five is a top department. The others get a parent from 1 to 11, where
                    // 11 never exists and the own id or a descendant is possible, which gives
                    // unknown parents and circles.
                    d->ParentId = pick(0, 4) == 0 ? 0 : pick(1, kDepartmentIds + 1);
                    d->SortId = pick(0, 3);
                    model.departments.push_back(d);
                    session.AddDepartment(d);
                    what = "add department " + std::to_string(d->DepId);
                    break;
                }
                case 5: {
                    int id = pick(1, kMemberIds);
                    // The model goes first. It reads the ids through the shared pointers, and
                    // after the session's removal it would be reading a deleted record.
                    model.RemoveMember(id);
                    session.RemoveMember(id);
                    what = "remove member " + std::to_string(id);
                    break;
                }
                case 6: {
                    // Leaves the lists unchanged and the description empty; the comparison below
                    // still runs. Together with the switch, a tree is removed in about one step of
                    // thirty.
                    if (pick(0, 2) != 0)
                        break;  // rarer: it empties a lot
                    int dep = pick(0, kDepartmentIds + 1);
                    std::set<int> seen;
                    // Before the session for the same reason as with a single member: the model
                    // still has to read the records.
                    model.RemoveTree(dep, seen);
                    session.RemoveDepartmentTree(dep);
                    what = "remove tree " + std::to_string(dep);
                    break;
                }
                case 7: {
                    int id = pick(1, kMemberIds);
                    int dep = pick(0, kDepartmentIds + 1);
                    // The model needs no move of its own. The session writes the new department
                    // into the shared record, and the model reads it from there on its next walk.
                    COrgMemData* m = model.FindMember(id);
                    EXPECT_EQ(session.MoveMember(id, dep), m != nullptr);
                    what = "move member " + std::to_string(id);
                    break;
                }
                case 8: {
                    int id = pick(1, kDepartmentIds);
                    int parent = pick(0, kDepartmentIds + 1);
                    COrgDepData* d = model.FindDepartment(id);
                    EXPECT_EQ(session.MoveDepartment(id, parent), d != nullptr);
                    if (d) {
                        // Checked directly, because the model reads the same record and would
                        // agree with a move that reported success but changed nothing.
                        EXPECT_EQ(d->ParentId, parent);
                    }
                    what = "move department " + std::to_string(id);
                    break;
                }
                case 9: {
                    // Sort keys and presence change in place; the next answers must follow.
                    if (COrgMemData* m = model.FindMember(pick(1, kMemberIds))) {
                        // Written straight into the record without telling the session. Any order
                        // or on-line count it had stored beforehand would now be out of date and
                        // show up in the comparison.
                        m->SortId = pick(0, 3);
                        m->MobileState = pick(0, 1) ? kStateBusy : kStateOffline;
                    }
                    if (COrgDepData* d = model.FindDepartment(pick(1, kDepartmentIds)))
                        d->SortId = pick(0, 3);
                    what = "change sort keys";
                    break;
                }
            }
            ASSERT_NO_FATAL_FAILURE(
                ExpectSame(session, model,
                           "seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + what));
        }
        // About half of the rounds end with an explicit clearing, the others leave a filled
        // session to its destructor.
        if (pick(0, 1)) {
            session.ClearOrganization();
            EXPECT_TRUE(session.GetMembers().empty());
            EXPECT_EQ(session.FindMember(1), nullptr);
            EXPECT_EQ(session.GetRootDepartment(), nullptr);
        }
    }
}

TEST(SessionDataIndexes, MovesRefileWithoutChangingOrder) {
    CSessionData session;
    // Department 2 lies below 1, the top one. Members 10 and 12 start in department 2, and 11,
    // added between them, in 1.
    for (int id : {1, 2}) {
        auto* d = new COrgDepData;
        d->DepId = id;
        d->ParentId = id == 1 ? 0 : 1;
        session.AddDepartment(d);
    }
    for (int id : {10, 11, 12}) {
        auto* m = new COrgMemData;
        m->MemId = id;
        m->DepId = id == 11 ? 1 : 2;
        session.AddMember(m);
    }
    session.SetMyMember(session.FindMember(11));
    // A move keeps the member list's revision (readers keep the records in list order by it); a member
    // that joins or leaves changes it, to a number another session's list never had.
    const uint64_t before = session.GetMemberListRevision();
    ASSERT_TRUE(session.MoveMember(11, 2));
    EXPECT_EQ(session.GetMemberListRevision(), before);
    {
        // Each session starts empty, so a simple count of changes could give both the same number.
        // The revision must differ between sessions and is not 0 once a member was added.
        CSessionData other;
        other.AddMember(new COrgMemData);
        EXPECT_NE(other.GetMemberListRevision(), before);
        EXPECT_NE(other.GetMemberListRevision(), 0u);
    }
    // Moving an unknown record reports false and changes nothing.
    EXPECT_FALSE(session.MoveMember(99, 2));
    EXPECT_FALSE(session.MoveDepartment(99, 1));
    std::list<COrgMemData*> members;
    session.GetDepartmentMembers(2, members);
    std::vector<int> ids;
    for (auto* m : members)
        ids.push_back(m->MemId);
    EXPECT_EQ(ids, (std::vector<int>{10, 11, 12}));  // equal SortIds: list order, not move order
    EXPECT_EQ(session.GetMemberDepId(11), 2);
    // Department 1 has no members of its own left; all three are counted through department 2
    // below it. The on-line output may be null.
    EXPECT_EQ(session.CountDepartmentMembers(1, nullptr), 3);
    ASSERT_TRUE(session.MoveDepartment(2, 0));  // a second top department
    // With department 2 no longer below it, nobody is left in the tree of department 1.
    EXPECT_EQ(session.CountDepartmentMembers(1, nullptr), 0);
    // Both departments now have parent 0, and the one standing first in the list remains the root.
    EXPECT_EQ(session.GetRootDepartment()->DepId, 1);
    const uint64_t full = session.GetMemberListRevision();
    // All three members, with the own member 11 among them, are in this department by now, so the
    // removal empties the list and must clear the own member too.
    session.RemoveDepartmentTree(2);
    EXPECT_NE(session.GetMemberListRevision(), full);
    EXPECT_TRUE(session.GetMembers().empty());
    EXPECT_EQ(session.GetMyMember(), nullptr);
    session.AddMember(nullptr);  // ignored
    EXPECT_TRUE(session.GetMembers().empty());
}

// A peer may send any shape; an organisation nested 100,000 deep is walked without deep recursion.
TEST(SessionDataIndexes, DeepOrganisationIsWalkedAndRemoved) {
    constexpr int kDepth = 100000;
    CSessionData session;
    // Each department is the parent of the next, which makes one chain from 1, the top, down to
    // 100,000.
    for (int id = 1; id <= kDepth; ++id) {
        auto* d = new COrgDepData;
        d->DepId = id;
        d->ParentId = id - 1;
        session.AddDepartment(d);
    }
    auto* m = new COrgMemData;
    // The single member is at the very bottom, so a count from the top has to go through the whole
    // chain, and the test of membership has to climb all of it.
    m->MemId = 7;
    m->DepId = kDepth;
    m->DeskState = kStateOnline;
    session.AddMember(m);
    int online = 0;
    EXPECT_EQ(session.CountDepartmentMembers(1, &online), 1);
    EXPECT_EQ(online, 1);
    EXPECT_TRUE(session.IsMemberInDepartmentTree(1, 7));
    std::list<COrgMemData*> members;
    session.GetSubtreeMembers(1, members);
    EXPECT_EQ(members.size(), 1u);
    // Removal must also work without a call per level, and has to reach the last department and
    // its member.
    session.RemoveDepartmentTree(1);
    EXPECT_TRUE(session.GetDepartments().empty());
    EXPECT_TRUE(session.GetMembers().empty());
}
