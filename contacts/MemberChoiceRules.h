// The rules of the member-choice page that the people picker and the two create dialogs share: which
// row a checked tree node becomes in the chosen list, which node a chosen row stands for, and how the
// chosen rows expand into the people they mean. Pure over the session data; UI thread only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/interfaces/IPeoplePicker.h"

class CSessionData;

namespace member_choice {

struct Entry {
    int kind;  // row kind of the chosen list (CRowList numbering, 2 to 10)
    int id;
};

// The chosen-list row kind of a checked node of the check-box trees; -1 for a kind no row stands for.
// `companyDepartment`: the node is a known department whose parent id is 0.
int RowKindOfNode(int nodeKind, bool top, bool companyDepartment);
// The tree node kind a chosen row stands for; -1 for rows of other kinds.
int NodeKindOfRow(int rowKind);
// The people the rows mean: organisation members into `inside`, known outside persons into
// `outside`. Unknown departments, groups and people add nothing; ids land once.
void Expand(const CSessionData& session, const std::vector<Entry>& entries, std::set<int>& inside,
            std::set<int>& outside);
// The text a row adds to the picker's names text (without the ",").
std::wstring EntryName(const CSessionData& session, const Entry& entry);

// Whether the picker's OK keeps it open under the opener's rules (copy-to and approver modes, the
// most people), and the message it shows (empty: stay open silently, when the person the message
// would name is no longer a colleague).
struct Refusal {
    bool refused = false;
    std::wstring text;
};
Refusal PickRefusal(const CSessionData& session, const IPeoplePicker::Options& options,
                    const std::set<int>& members, const std::set<int>& outsiders, int ownId);

// A search box hands the popup at most this much of its text: longer text finds nothing more and
// would only cost time per keystroke.
constexpr size_t kMaxSearchChars = 64;
std::wstring SearchText(const std::wstring& typed);

}  // namespace member_choice
