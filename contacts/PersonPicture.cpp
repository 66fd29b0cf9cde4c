/*
 * Builds the picture tag from the state the session holds, trying members before outside people,
 * so an id found in both is drawn with the member's state.
 */
#include "contacts/PersonPicture.h"

#include "core/session/CSessionData.h"

std::wstring PersonPictureMarkup(int memId, bool offlineWhenUnknown) {
    const CSessionData& session = CSessionData::Instance();
    if (const COrgMemData* member = session.FindMember(memId)) {
        return L"<i " + GetStateIconName(unsigned(member->DeskState), member->MobileState, member->Sex) +
               L">";
    }
    if (const CUserBriefData* person = session.FindUserBrief(memId)) {
        return L"<i " + GetStateIconName(unsigned(person->DeskState), person->MobileState, person->Sex) +
               L">";
    }
    // Desk state 3 is offline; an empty result leaves the caller without any tag.
    return offlineWhenUnknown ? L"<i " + GetStateIconName(3, 3, 0) + L">" : std::wstring();
}
