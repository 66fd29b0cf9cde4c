// Fills a tree list of the management windows from the session data: the company, its departments by
// SortId, each department's own members after its child departments (or no members, for the
// department picker). Without full management scope only the user's own department and those below
// it are enabled. The walk keeps its own stack, so a company thousands of departments deep cannot
// exhaust the thread's stack, and a department met again in bad data is not entered twice.
// A company of tens of thousands makes more rows than one turn of the message loop should: the walk
// can be run a slice of rows at a time (Begin, then Step until it is done), the window answering
// between slices. It holds departments by id, so a record that goes between slices is left out. A list
// that holds a tree already is emptied the same way, a slice of rows at a time from its end, before
// the walk starts: tens of thousands of rows are as slow to take away as to make.
#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

class CMultiFunctionList;
class CMultiFunctionNode;
class COrgMemData;
class CSessionData;

class CManageTreeFill {
public:
    // The rows one slice adds: a few milliseconds' work.
    static constexpr size_t kRowsPerSlice = 4000;

    // The row kind a member is shown with, and whether a row kind is a member's.
    static int MemberKind(const COrgMemData& member);
    static bool IsMemberKind(int kind);

    // The whole tree at once.
    static void Fill(CMultiFunctionList& list, const CSessionData& session);

    // Starts emptying the list, then the walk.
    void Begin(CMultiFunctionList& list, const CSessionData& session);
    // Takes away or adds up to `rows` rows; true when the tree is whole (the company then shows its
    // departments). Nothing, and true, when no walk is going on.
    bool Step(const CSessionData& session, size_t rows = kRowsPerSlice);
    bool Filling() const { return m_list != nullptr; }
    // Forgets the walk (the rows made so far stay).
    void Stop();

private:
    struct Pending {
        int depId;
        CMultiFunctionNode* parent;  // for a members step: the department's own node
        bool enabled;
        bool members;
        size_t from;  // members step: how many of the department's members are rows already
    };

    void StartWalk(const CSessionData& session);

    CMultiFunctionList* m_list = nullptr;
    bool m_emptying = false;
    std::vector<Pending> m_stack;
    std::unordered_set<int> m_seen;
    int m_ownDep = 0;
};
