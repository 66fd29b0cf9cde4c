// The login page's pure rules: result texts, version label, account labels, logo names, addresses.
#include <gtest/gtest.h>

#include <string>

#include "core/mainwindow/LoginPageRules.h"

namespace {

// Calls the static functions of LoginPageRules with fixed inputs and compares what comes back, so
// no window, server or sign-in is needed. Rules with many edge cases walk a table of input and
// expected output, and each mismatch is reported without ending the test. No state is shared, so
// the tests can run in any order.
TEST(LoginPageRules, ResultTextsByCode) {
    const std::wstring timeout = L"登录超时，请检查您的网络或者本机防火墙设置!";
    EXPECT_EQ(LoginPageRules::TextForCode(1).text, nullptr);
    EXPECT_EQ(LoginPageRules::TextForCode(2).text, timeout);
    EXPECT_EQ(LoginPageRules::TextForCode(3).text, timeout);
    // Wrapped in std::wstring because two plain pointers would compare addresses, not characters.
    EXPECT_EQ(std::wstring(LoginPageRules::TextForCode(4).text), L"登录失败，用户名或密码错误!");
    EXPECT_EQ(std::wstring(LoginPageRules::TextForCode(5).text),
              L"当前客户端版本太低，请下载最新版本后登录!");
    EXPECT_TRUE(LoginPageRules::TextForCode(5).openDownload);
    EXPECT_FALSE(LoginPageRules::TextForCode(4).openDownload);
    // A code outside the known ones falls back to the timeout text.
    EXPECT_EQ(LoginPageRules::TextForCode(77).text, timeout);
}

TEST(LoginPageRules, VersionLabel) {
    const struct {
        std::string version;
        bool shown;
        std::wstring label;
    } cases[] = {
        {"5.5.3.001", true, L"当前版本：5.3.001"},
        {"5.", true, L"当前版本："},
        {".5.3", false, L""},
        {"553001", false, L""},
        {std::string(99, '9') + ".1", true, L"当前版本：1"},
        {std::string(100, '9') + ".1", false, L""},
    };
    for (const auto& c : cases) {
        std::wstring label;
        EXPECT_EQ(LoginPageRules::VersionLabel(c.version, &label), c.shown) << c.version;
        EXPECT_EQ(label, c.label) << c.version;
    }
}

TEST(LoginPageRules, AccountLabelDropsControlsRepairsBadTextAndIsBounded) {
    EXPECT_EQ(LoginPageRules::AccountLabel("张三"), L"张三");
    // The literal is split so that the b is not read as part of the hex escape.
    EXPECT_EQ(LoginPageRules::AccountLabel(std::string("a\x01\n\x7f"
                                                       "b",
                                                       5)),
              L"ab");
    const std::wstring bad = LoginPageRules::AccountLabel(std::string("x\xff\xfey", 4));
    EXPECT_EQ(bad.front(), L'x');
    EXPECT_EQ(bad.back(), L'y');
    EXPECT_EQ(LoginPageRules::AccountLabel(std::string(10000, 'a')).size(),
              LoginPageRules::kAccountLabelChars);
}

// The name is what follows the last slash or backslash, with leading dots dropped and .png added
// when there is no extension. An address without a slash, or with nothing left after this, gives
// an empty name.
TEST(LoginPageRules, LogoFileNameStaysInTheSkinFolder) {
    const struct {
        std::wstring url;
        std::wstring name;
    } cases[] = {
        {L"http://host/logos/acme.png", L"acme.png"},
        {L"http://host/logos/acme", L"acme.png"},
        {L"acme.png", L""},
        {L"http://host/logos/", L""},
        {L"http://host/..", L""},
        {L"http://host/a\\..\\..\\evil.png", L"evil.png"},
        {L"http://host/.hidden.png", L"hidden.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoginPageRules::LogoFileName(c.url), c.name) << std::string(c.url.begin(), c.url.end());
    }
}

TEST(LoginPageRules, OnlyWebAddressesGoToTheShell) {
    EXPECT_TRUE(LoginPageRules::IsWebAddress(L"http://a/b"));
    EXPECT_TRUE(LoginPageRules::IsWebAddress(L"HTTPS://a/b"));
    EXPECT_FALSE(LoginPageRules::IsWebAddress(L"file:///etc/passwd"));
    EXPECT_FALSE(LoginPageRules::IsWebAddress(L"/usr/bin/xterm"));
    EXPECT_FALSE(LoginPageRules::IsWebAddress(L"http:"));
    EXPECT_FALSE(LoginPageRules::IsWebAddress(L""));
}

}  // namespace
