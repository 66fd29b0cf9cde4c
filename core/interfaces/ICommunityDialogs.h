// The windows that make and run communities and groups belong to the contacts subsystem, above the
// core: creating a community or a discussion group, applying to join a community, its settings, and
// the windows an application, an invitation or a refusal opens. The main window and the receive side
// reach them through this interface, which the program's entry installs at start-up. UI thread only.
#pragma once

#include "core/interfaces/InstalledInterface.h"

#include <windows.h>

#include <functional>
#include <set>

#include "core/interfaces/IContactDialogs.h"
#include "foundation/ObserverImpl.h"

namespace CommunityPack {
class FindCommunityInfoResponse;
class AddCommunityRequest_s2c;
class AddCommunityResponse_s2c;
class InviteJoinCommunity_s2c;
class InviteJoinCommunityResponse_s2invite;
}  // namespace CommunityPack

class ICommunityDialogs : public InstalledInterface<ICommunityDialogs> {
public:
    using Look = IContactDialogs::Look;

    virtual ~ICommunityDialogs() = default;

    // The main window's broadcaster, and how it looks now, for the windows the receive side opens.
    virtual void SetHost(ObserverImpl<int, SkinChangedParam>* observer, std::function<Look()> look) = 0;

    // One window each, not owned; an open one comes to the front. The rights are the caller's.
    virtual void ShowCreateCommunity() = 0;
    // With the colleagues or outside persons checked at opening (a one-to-one chat's partner).
    virtual void ShowCreateDiscGroup(const std::set<int>& preselected) = 0;
    virtual void ShowApplyToCommunity() = 0;
    // Modal over the owner; -1 when the community is not the user's.
    virtual int ShowCommunitySettings(HWND owner, int communityId) = 0;

    // From the receive side.
    virtual void OnFindCommunityResponse(const CommunityPack::FindCommunityInfoResponse& answer) = 0;
    virtual void OnApplication(const CommunityPack::AddCommunityRequest_s2c& application) = 0;
    virtual void OnApplicationAnswered(const CommunityPack::AddCommunityResponse_s2c& answer) = 0;
    virtual void OnInvitation(const CommunityPack::InviteJoinCommunity_s2c& invitation) = 0;
    virtual void OnInvitationRefused(const CommunityPack::InviteJoinCommunityResponse_s2invite& refusal) = 0;
};
