// The rules behind the push settings and company information pages, called directly: the member
// text the wire carries and its reading back (a hostile or huge one too), the company form's checks
// and change test, where a logo's local copy goes, and which picture files the logo cropper takes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Msg.pb.h"
#include "core/dialogs/PictureFileCheck.h"
#include "core/mainwindow/LoginPageRules.h"
#include "duilib/UISnapshot.h"
#include "organisation/manage/CCompanyInfoForm.h"
#include "organisation/manage/CPushSetRules.h"

namespace {

TEST(PushSetRules, MemberTextListsTheMembersInAscendingOrder) {
    EXPECT_EQ(CPushSetRules::MemberStr({}), ",");
    EXPECT_EQ(CPushSetRules::MemberStr({9, 10, 3}), ",3,9,10,");
}

TEST(PushSetRules, ReadingBackKeepsOnlyKnownMembersOfPlainNumbers) {
    const std::set<int> known{3, 9, 10};
    auto isKnown = [&](int id) { return known.count(id) != 0; };
    struct Case {
        const char* text;
        std::set<int> members;
    };
    const Case cases[] = {
        {",3,9,10,", {3, 9, 10}},
        {",", {}},
        {"", {}},
        {"3,,9", {3, 9}},                   // empty parts dropped, no leading comma needed
        {",3,77,", {3}},                    // a member the session does not hold is dropped
        {",3,-9,+10, 9,9x,", {3}},          // only plain decimal numbers count
        {",3,99999999999999999999,", {3}},  // too large for a member number
        {",10,10,3,", {3, 10}},             // each once
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPushSetRules::MembersOf(c.text, isKnown), c.members) << c.text;
}

TEST(PushSetRules, TenThousandStoredMembersAreReadAndNamedInOnePass) {
    std::string text = ",";
    for (int id = 1; id <= 10000; ++id)
        text += std::to_string(id) + ",";
    size_t lookups = 0;
    const std::set<int> members = CPushSetRules::MembersOf(text, [&](int) {
        ++lookups;
        return true;
    });
    EXPECT_EQ(members.size(), 10000u);
    EXPECT_EQ(lookups, 10000u);
    const std::wstring names = CPushSetRules::Names(members, [](int id, std::wstring& name) {
        name = L"m" + std::to_wstring(id);
        return id % 2 == 0;  // the odd ones are gone
    });
    EXPECT_EQ(names.substr(0, 9), L"m2,m4,m6,");
    EXPECT_EQ(names.substr(names.size() - 7), L",m10000");
    // A set that big is refused on saving; the page says so with the rule's own text.
    EXPECT_GT(members.size(), CPushSetRules::kMaxMembers);
}

TEST(CompanyInfoForm, NamesAreRequiredInOrder) {
    CCompanyInfoForm form{L"", L"", L"", L"", L"", L""};
    EXPECT_STREQ(form.Check().control, L"edtorgallname");
    EXPECT_STREQ(form.Check().text, L"请输入组织名称");
    form.name = L"华芯电子";
    EXPECT_STREQ(form.Check().control, L"edtorgnamesign");
    EXPECT_STREQ(form.Check().text, L"请输入组织简称");
    form.shortName = L"华芯";
    EXPECT_EQ(form.Check().text, nullptr);
}

TEST(CompanyInfoForm, OnlyARealChangeIsSent) {
    Msg::CompanyInfo stored;
    stored.set_companyname("华芯电子");
    stored.set_simpname("华芯");
    stored.set_compaddr("深圳");
    const CCompanyInfoForm same{L"华芯电子", L"华芯", L"深圳", L"", L"", L""};
    EXPECT_FALSE(same.DiffersFrom(stored));
    struct Case {
        CCompanyInfoForm form;
        const char* why;
    };
    const Case changes[] = {
        {{L"华芯电子有限公司", L"华芯", L"深圳", L"", L"", L""}, "a new name"},
        {{L"华芯电子", L"华芯", L"", L"", L"", L""}, "the address the record holds cleared"},
        {{L"华芯电子", L"华芯", L"深圳", L"0755", L"", L""}, "a telephone the record lacks"},
        {{L"华芯电子", L"华芯", L"深圳", L"", L"", L"0756"}, "a second telephone the record lacks"},
    };
    for (const Case& c : changes)
        EXPECT_TRUE(c.form.DiffersFrom(stored)) << c.why;
}

TEST(CompanyLogoFile, TheLocalCopyIsASafeNameInTheFolder) {
    struct Case {
        const wchar_t* url;
        const wchar_t* path;
    };
    const Case cases[] = {
        {L"http://img.example/logos/acme.png", L"/home/u/img/acme.png"},
        {L"http://img.example/logos/acme", L"/home/u/img/acme.png"},           // no "." : ".png" added
        {L"http://img.example/logos/.acme.png?v=3", L"/home/u/img/acme.png"},  // no hidden file
        {L"http://img.example/logos/..", L""},
        {L"http://img.example/logos/", L""},  // no name left
        {L"no-slash.png", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoginPageRules::LocalPicturePath(L"/home/u/img/", c.url), c.path) << c.url;
    EXPECT_EQ(LoginPageRules::LocalPicturePath(L"", L"http://x/a.png"), L"");
    EXPECT_EQ(LoginPageRules::LocalPicturePath(L"/home/u/img", L"http://x/a.png"), L"/home/u/img/a.png");
}

class PictureFileCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = "/tmp/korvane_picturecheck_" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::wstring Png(const std::string& name, int width, int height) {
        const std::string path = folder + name;
        const std::wstring wide(path.begin(), path.end());
        EXPECT_TRUE(DuiLib::testing::WritePng(std::vector<uint32_t>(size_t(width) * height, 0xFF336699u),
                                              width, height, wide));
        return wide;
    }
    std::wstring Wide(const std::string& name) {
        const std::string path = folder + name;
        return std::wstring(path.begin(), path.end());
    }
    std::string folder;
};

TEST_F(PictureFileCheckTest, RefusesWhatCannotBeALogoWithAClearText) {
    int width = 0;
    int height = 0;
    EXPECT_EQ(PictureFileCheck::Refusal(Png("ok.png", 300, 100), &width, &height), nullptr);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 100);
    EXPECT_EQ(PictureFileCheck::Refusal(Png("edge.png", 40, 40), nullptr, nullptr), nullptr);

    EXPECT_STREQ(PictureFileCheck::Refusal(Png("thin.png", 39, 500), nullptr, nullptr),
                 L"图片大小最少要大于40*40");
    EXPECT_STREQ(PictureFileCheck::Refusal(Png("flat.png", 400, 39), nullptr, nullptr),
                 L"图片大小最少要大于40*40");

    std::ofstream(folder + "notes.png") << "these are words, not a picture";
    EXPECT_STREQ(PictureFileCheck::Refusal(Wide("notes.png"), nullptr, nullptr), L"无法读取这个图片文件");
    EXPECT_STREQ(PictureFileCheck::Refusal(Wide("gone.png"), nullptr, nullptr), L"无法读取这个图片文件");
    EXPECT_STREQ(PictureFileCheck::Refusal(Wide(""), nullptr, nullptr), L"无法读取这个图片文件");

    // 50 MB is refused before anything is decoded (a sparse file: nothing of it is read).
    {
        std::ofstream big(folder + "huge.png", std::ios::binary);
        big.seekp(50ll * 1024 * 1024 - 1);
        big.put('\0');
    }
    EXPECT_STREQ(PictureFileCheck::Refusal(Wide("huge.png"), nullptr, nullptr),
                 L"图片文件太大，请选择10M以内的图片");
}

}  // namespace
