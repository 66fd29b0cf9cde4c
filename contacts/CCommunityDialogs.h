// The community and group windows as the main window and the receive side open them; installed by
// the program's entry behind ICommunityDialogs.
#pragma once

#include "core/interfaces/ICommunityDialogs.h"

class CCommunityDialogs : public ICommunityDialogs {
public:
    static CCommunityDialogs& Instance();

    void SetHost(ObserverImpl<int, SkinChangedParam>* observer, std::function<Look()> look) override;
    void ShowCreateCommunity() override;
    void ShowCreateDiscGroup(const std::set<int>& preselected) override;
    void ShowApplyToCommunity() override;
    int ShowCommunitySettings(HWND owner, int communityId) override;
    void OnFindCommunityResponse(const CommunityPack::FindCommunityInfoResponse& answer) override;
    void OnApplication(const CommunityPack::AddCommunityRequest_s2c& application) override;
    void OnApplicationAnswered(const CommunityPack::AddCommunityResponse_s2c& answer) override;
    void OnInvitation(const CommunityPack::InviteJoinCommunity_s2c& invitation) override;
    void OnInvitationRefused(const CommunityPack::InviteJoinCommunityResponse_s2invite& refusal) override;

private:
    Look CurrentLook() const;
    // Registers the new window with the main window's broadcaster and opens it; false when it failed.
    template <class Dialog>
    bool Open(Dialog* dialog, const wchar_t* title);

    ObserverImpl<int, SkinChangedParam>* m_observer = nullptr;
    std::function<Look()> m_look;
};
