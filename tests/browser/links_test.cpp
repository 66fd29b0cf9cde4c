// The signed-in addresses of the web-service pages with a fixed server time: hosts, paths, keys in
// their order, signatures of the server's local date, and every value percent-encoded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/config/CWebServiceHosts.h"
#include "core/config/CWebSignInLinks.h"
#include "foundation/Md5.h"

namespace {

// 2023-11-15 06:13:20 in China, where the test sets the clock's zone.
constexpr int64_t kMorning = 1700000000;

std::wstring Md5(const std::string& text) {
    const std::string hex = Md5HexUpper(text.c_str());
    return std::wstring(hex.begin(), hex.end());
}

class Links : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        m_zone = zone ? zone : "";
        m_hadZone = zone != nullptr;
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
        values.account = L"zhangsan";
        values.password = "demo123";
        values.serverTime = kMorning;
        values.vipType = 3;
        values.erpType = 0;
        values.erpHost = L"erp.test:8090";
        values.siteHost = L"site.test";
        values.supplierHost = L"sup.test";
    }
    void TearDown() override {
        if (m_hadZone)
            setenv("TZ", m_zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    WebLinkValues values;
    std::string m_zone;
    bool m_hadZone = false;
};

TEST_F(Links, EachPageHasItsHostPathAndKeysInOrder) {
    const std::wstring user = L"?user=zhangsan&pwd=" + Md5("demo123");
    const std::wstring company = L"&sn2=" + Md5("zesite3") + L"&sn3=" + Md5("zesite0");
    EXPECT_EQ(CWebSignInLinks::Approvals(values), L"http://erp.test:8090/work/approvemgn.aspx" + user +
                                                      L"&sn=" + Md5("zeappr2023-11-15") + company);
    EXPECT_EQ(CWebSignInLinks::BuyIc(values),
              L"http://site.test/zebuyer.aspx" + user + L"&sn=" + Md5("zesite2023-11-15"));
    values.authorised = true;
    values.firstRun = true;
    EXPECT_EQ(CWebSignInLinks::Stock(values), L"http://erp.test:8090/default.aspx" + user + L"&sn=" +
                                                  Md5("zestock2023-11-15") + company + L"&sn4=1&frun=1");
    values.authorised = false;
    values.firstRun = false;
    const std::wstring stock = CWebSignInLinks::Stock(values);
    EXPECT_EQ(stock.substr(stock.size() - 13), L"&sn4=0&frun=0");
    values.page = 3;
    EXPECT_EQ(CWebSignInLinks::SupplierCentre(values), L"http://sup.test/suplier_im/supcenter_im.aspx" +
                                                           user + L"&sn=" + Md5("zesite2023-11-15") +
                                                           L"&page=3");
    EXPECT_EQ(CWebSignInLinks::UploadHandlerPath(values),
              L"upload_store_service.ashx" + user + L"&sn=" + Md5("zestock2023-11-15"));
}

TEST_F(Links, TheDateSignatureFollowsTheServersLocalDate) {
    // 16 November 00:00:00 in China is 15 November 16:00 UTC.
    constexpr int64_t kMidnight = 1700064000;
    EXPECT_EQ(CWebSignInLinks::DateSignature("zesite", kMidnight - 1), Md5("zesite2023-11-15"));
    EXPECT_EQ(CWebSignInLinks::DateSignature("zesite", kMidnight), Md5("zesite2023-11-16"));
    // No saved password: the digest of the empty text.
    values.password.clear();
    EXPECT_NE(CWebSignInLinks::BuyIc(values).find(L"&pwd=" + Md5("") + L"&"), std::wstring::npos);
}

TEST_F(Links, ValuesArePercentEncoded) {
    values.account = L"li si&x=1#张";
    const std::wstring link = CWebSignInLinks::BuyIc(values);
    EXPECT_NE(link.find(L"?user=li%20si%26x%3D1%23%E5%BC%A0&pwd="), std::wstring::npos)
        << std::string(link.begin(), link.end());
    EXPECT_EQ(CWebSignInLinks::Encode(L"AZaz09-._~"), L"AZaz09-._~");
}

TEST(WebServiceHosts, TheServerFileNamesTheHostsOrTheTestServerServes) {
    const WebServiceHosts named = CWebServiceHosts::Parse(
        "<ZIRadode><Server ip='1.2.3.4' port='1'/><WebService erp='erp.example.cn' "
        "site='www.example.cn:8080' "
        "supplier='bad host/x'/></ZIRadode>");
    EXPECT_EQ(named.erp, L"erp.example.cn");
    EXPECT_EQ(named.site, L"www.example.cn:8080");
    EXPECT_EQ(named.supplier, CWebServiceHosts::kBuiltInHost);
    const WebServiceHosts none = CWebServiceHosts::Parse("<ZIRadode/>");
    EXPECT_EQ(none.erp, CWebServiceHosts::kBuiltInHost);
    EXPECT_EQ(CWebServiceHosts::Parse("not xml").site, CWebServiceHosts::kBuiltInHost);
    EXPECT_EQ(named.Origins()[1], L"http://www.example.cn:8080");
}

TEST(WebServiceHosts, TheOutsideSitesAreWholeWebAddressesOrTheDefaults) {
    struct Case {
        const char* value;
        const wchar_t* ticket;
    } cases[] = {
        {"https://piao.example.cn/?from=ze&amp;x=1", L"https://piao.example.cn/?from=ze&x=1"},
        {"http://piao.example.cn", L"http://piao.example.cn"},
        {"http://", CWebServiceHostsDefaults::kTicketSite},
        {"piao.example.cn", CWebServiceHostsDefaults::kTicketSite},
        {"file:///etc/passwd", CWebServiceHostsDefaults::kTicketSite},
        {"https://a.cn/ --flag", CWebServiceHostsDefaults::kTicketSite},
        {"https://a.cn/&#10;x", CWebServiceHostsDefaults::kTicketSite},
    };
    for (const Case& c : cases) {
        const WebServiceHosts hosts =
            CWebServiceHosts::Parse(std::string("<ZIRadode><WebService ticket=\"") + c.value +
                                    "\" news='https://新闻.example.cn/'/></ZIRadode>");
        EXPECT_EQ(hosts.ticket, c.ticket) << c.value;
        EXPECT_EQ(hosts.parcel, CWebServiceHostsDefaults::kParcelSite);
        EXPECT_EQ(hosts.news, L"https://新闻.example.cn/");
    }
    // What ships beside the program names every site.
    const std::string source = KORVANE_SOURCE_DIR;
    const WebServiceHosts shipped =
        CWebServiceHosts::Load(std::wstring(source.begin(), source.end()) + L"/Config/ZIRadode.dll");
    EXPECT_EQ(shipped.site, CWebServiceHosts::kBuiltInHost);
    EXPECT_EQ(shipped.ticket, CWebServiceHostsDefaults::kTicketSite);
    EXPECT_EQ(shipped.news, CWebServiceHostsDefaults::kNewsSite);
}

}  // namespace
