// The rules behind the main window's dialogs: who may open which window and write a bulletin to whom,
// the About window's version label, and the text the version history shows of its page.
#include <gtest/gtest.h>

#include <string>

#include "core/config/ClientVersion.h"
#include "core/mainwindow/MainWindowRights.h"

namespace {

using R = MainWindowRights;

MainWindowRights::HasRight Rights(const std::string& granted) {
    return [granted](unsigned index) { return index < granted.size() && granted[index] == '1'; };
}

TEST(MainWindowRights, BulletinRefusalsFollowTheRightsAndTheReceiver) {
    const std::wstring none;
    const struct {
        const char* rights;  // indices 0 to 4
        int kind;
        bool inOwnTree;
        std::wstring refusal;
    } cases[] = {
        {"00000", R::kToNobody, false, none},                            // nobody chosen yet
        {"00001", R::kToCompany, false, none},                           // right 4 reaches everyone
        {"00000", R::kToMember, true, R::kNoBulletinRight},              // neither right 2 nor 3
        {"00100", 5, false, none},                                       // contacts with right 2
        {"00010", 5, false, R::kNoContactBulletinRight},                 // contacts without it
        {"00010", R::kToCompany, false, R::kNoCompanyBulletinRight},     // the whole company
        {"00010", R::kToMember, true, none},                             // a member of the own tree
        {"00010", R::kToMember, false, R::kNoCompanyBulletinRight},      // another department's
        {"00010", R::kToDepartment, true, none},                         //
        {"00010", R::kToDepartment, false, R::kNoCompanyBulletinRight},  //
        {"00100", R::kToMember, true, R::kNoCompanyBulletinRight},       // right 2 alone: contacts only
        {"00010", 12, false, none},                                      // another kind with right 3
    };
    for (const auto& c : cases) {
        EXPECT_EQ(R::BulletinRefusal(c.kind, c.inOwnTree, Rights(c.rights)), c.refusal)
            << c.rights << " kind " << c.kind;
    }
}

TEST(MainWindowRights, EachWindowSaysWhichRightIsMissing) {
    const auto none = Rights("");
    EXPECT_EQ(R::WindowRefusal(R::kCreateDiscGroup, none), R::kNoDiscGroupRight);
    EXPECT_EQ(R::WindowRefusal(R::kCreateCommunity, none), R::kNoCommunityRight);
    EXPECT_EQ(R::WindowRefusal(R::kInquiry, none), R::kNoInquiryRight);
    EXPECT_EQ(R::WindowRefusal(R::kCreateDiscGroup, Rights("00000001")), L"");
    EXPECT_EQ(R::WindowRefusal(R::kCreateCommunity, Rights("00000001")), R::kNoCommunityRight);
}

TEST(ClientVersion, TheAboutLabelDropsTheMajorPart) {
    EXPECT_EQ(ClientVersion::AboutLabel(), L"版本5.3.001");
    EXPECT_EQ(ClientVersion::AboutLabel("553001"), L"版本553001");  // no "." at all
    EXPECT_EQ(ClientVersion::AboutLabel("5."), L"版本");
    EXPECT_EQ(ClientVersion::AboutLabel(""), L"版本");
}

}  // namespace
