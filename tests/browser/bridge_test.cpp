// The page-script bridge through the recording page engine: a page's calls of window.external reach
// the program's actions with their arguments in page order, answers come back as page-function calls,
// and pages from elsewhere get nothing.
#include <gtest/gtest.h>

#include <browser/RecordingView.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CPageOrigin.h"
#include "foundation/CWebBridgeRules.h"
#include "foundation/CZEWebBrowser.h"
#include "foundation/IWebBridgeHost.h"
#include "win32/clock.h"
#include "win32/shell.h"
#include "win32/testing.h"

namespace {

constexpr const wchar_t* kPage = L"http://erp.test:8090/default.aspx?user=a";

class RecordingHost : public IWebBridgeHost {
public:
    void ShowXunjiaDialog(const std::wstring& model, const std::wstring& brand, const std::wstring& package,
                          const std::wstring& batch) override {
        log.push_back(L"xunjia " + model + L"|" + brand + L"|" + package + L"|" + batch);
    }
    void ShowBaojiaDialog(const BridgeQuotation& q) override {
        quotation = q;
        log.push_back(L"baojia");
    }
    int PickPeople(const PeoplePickRequest& request, std::set<int>& chosen) override {
        picks.push_back(request);
        chosen = pickAnswer;
        log.push_back(L"pick " + request.title);
        return pickResult;
    }
    void OpenChatDialog(int memId) override { log.push_back(L"chat " + std::to_wstring(memId)); }
    void StartSpider(const std::wstring& url, int kind) override {
        log.push_back(L"spider " + url + L" " + std::to_wstring(kind));
    }
    void OpenPellith() override { log.push_back(L"pellith"); }
    bool PostPrintDocument(std::wstring* path, std::wstring* second) override {
        log.push_back(L"print " + *path + L"|" + *second);
        if (!stockOpen)
            return false;
        delete path;
        delete second;
        return true;
    }
    void ShowUploadStoreDialog() override { log.push_back(L"upload"); }
    std::wstring MemberRealName(int memId) override {
        auto it = names.find(memId);
        return it == names.end() ? std::wstring() : it->second;
    }

    std::vector<std::wstring> log;
    BridgeQuotation quotation;
    std::vector<PeoplePickRequest> picks;
    std::set<int> pickAnswer;
    int pickResult = IDOK;
    bool stockOpen = false;
    std::map<int, std::wstring> names{{3, L"张三"}, {9, L"李四"}};
};

class Bridge : public ::testing::Test {
protected:
    void SetUp() override {
        browser::InstallRecordingEngine();
        CPageOrigin::SetTrusted({L"http://erp.test:8090", L"https://site.test"}, L"/opt/korvane/html/");
        IWebBridgeHost::Install(&host);
        ShellSetRealMode(FALSE);
        win32::testing::ClearShellCalls();
        win32::clock::SetManual(1700000000);
        control = std::make_unique<CZEWebBrowser>();
        view = browser::RecordingView::Of(control.get());
        ASSERT_NE(view, nullptr);
        control->Navigate2(kPage);
        view->FinishNavigation();
    }
    void TearDown() override {
        control.reset();
        IWebBridgeHost::Install(nullptr);
        win32::clock::ResetToReal();
        win32::testing::ClearShellCalls();
    }
    HRESULT Call(const std::wstring& name, const std::vector<browser::PageArgument>& args) {
        return view->CallExternal(name, args);
    }

    RecordingHost host;
    std::unique_ptr<CZEWebBrowser> control;
    browser::RecordingView* view = nullptr;
};

TEST_F(Bridge, EachNameReachesItsActionOnlyWithItsArgumentCount) {
    struct Case {
        const wchar_t* name;
        std::vector<browser::PageArgument> args;
        std::vector<std::wstring> log;
    };
    const std::vector<Case> cases = {
        {L"zexj", {L" BAV99 ", L"NXP\u3000", L"SOT-23", L"22+"}, {L"xunjia BAV99|NXP|SOT-23|22+"}},
        {L"zexj", {L"", L"", L"", L""}, {L"xunjia |||"}},
        {L"zexj", {L"a", L"b", L"c"}, {}},
        {L"ze_popchat", {L"1002"}, {L"chat 1002"}},
        {L"ze_popchat", {L""}, {}},
        {L"ze_popchat", {std::nullopt}, {}},
        {L"ze_popchat", {L"1002", L"x"}, {}},
        {L"ze_openrec", {L"x"}, {L"pellith"}},
        {L"ze_openrec", {}, {}},
        {L"ze_uploadstore", {}, {L"upload"}},
        {L"ze_uploadstore", {L"a", L"b", L"c"}, {L"upload"}},
        {L"ze_spiderurl",
         {L"  http://erp.test:8090/m.html ", L" 4 "},
         {L"spider http://erp.test:8090/m.html 4"}},
        {L"ze_spiderurl", {L"   ", L"4"}, {}},
        // Any address goes to the fetch, which decides where it may connect and answers the page.
        {L"ze_spiderurl",
         {L"http://169.254.169.254/latest", L"1"},
         {L"spider http://169.254.169.254/latest 1"}},
        {L"ze_spiderurl", {L"file:///etc/passwd", L"1"}, {L"spider file:///etc/passwd 1"}},
        {L"printf_ru", {L"/docs/a.pdf", L"x"}, {L"print /docs/a.pdf|x"}},
        // Names are compared with case.
        {L"ZEXJ", {L"a", L"b", L"c", L"d"}, {}},
        {L"Ze_PopChat", {L"5"}, {}},
    };
    for (const Case& c : cases) {
        host.log.clear();
        Call(c.name, c.args);
        EXPECT_EQ(host.log, c.log) << c.name << " with " << c.args.size();
    }
}

TEST_F(Bridge, DispatchAnswersFollowThePlatform) {
    std::wstring name = L"ze_popchat";
    LPOLESTR names[] = {&name[0]};
    DISPID id = 0;
    EXPECT_EQ(control->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 116);
    std::wstring other = L"ze_PopChat";
    names[0] = &other[0];
    EXPECT_EQ(control->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);

    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BSTR;
    arg.bstrVal = SysAllocString(L"7");
    DISPPARAMS params{&arg, nullptr, 1, 0};
    EXPECT_EQ(control->Invoke(116, IID_IDispatch, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(control->Invoke(116, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(control->Invoke(4711, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(host.log, std::vector<std::wstring>{L"chat 7"});
    VariantClear(&arg);
}

TEST_F(Bridge, WrongTypesCountAsEmptyTexts) {
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I4;
    number.lVal = 1002;
    browser::CallExternalWith(control.get(), L"ze_popchat", {number});
    VARIANT missing;
    VariantInit(&missing);
    browser::CallExternalWith(control.get(), L"zexj", {missing, missing, missing, missing});
    EXPECT_EQ(host.log, std::vector<std::wstring>{L"xunjia |||"});
}

TEST_F(Bridge, ApproverPickersAnswerThePageWithPersonItems) {
    host.pickAnswer = {3};
    Call(L"ze_app_recv", {L"12{|}王五{0}15{|}赵六{0}junk"});
    ASSERT_EQ(host.picks.size(), 1u);
    EXPECT_EQ(host.picks[0].excluded, (std::set<int>{12, 15}));
    EXPECT_TRUE(host.picks[0].approverMode);
    EXPECT_FALSE(host.picks[0].copyMode);
    EXPECT_EQ(host.picks[0].title, L"选择审批人");

    host.pickAnswer = {8};  // not in the store: the name part stays empty
    Call(L"ze_app_faw", {L"4||8|"});
    EXPECT_EQ(host.picks[1].excluded, (std::set<int>{4, 8}));

    host.pickAnswer = {9, 3};
    Call(L"ze_app_copy", {L"7{|}钱七"});
    EXPECT_EQ(host.picks[2].approverId, 7);
    EXPECT_TRUE(host.picks[2].copyMode);
    EXPECT_EQ(host.picks[2].title, L"选择抄送人");
    Call(L"ze_app_copy", {L"7"});
    EXPECT_EQ(host.picks[3].approverId, 0);

    const std::vector<browser::PageFunctionCall>& calls = view->PageCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].function, L"setMainRevc");
    EXPECT_EQ(calls[0].arguments, std::vector<std::wstring>{L"3{|}张三"});
    EXPECT_EQ(calls[1].function, L"setFawRevc");
    EXPECT_EQ(calls[1].arguments, std::vector<std::wstring>{L"8{|}"});
    EXPECT_EQ(calls[2].function, L"setCopyRevc");
    EXPECT_EQ(calls[2].arguments, std::vector<std::wstring>{L"3{|}张三{0}9{|}李四"});
}

TEST_F(Bridge, PickersThatEndOtherwiseLeaveThePageUncalled) {
    host.pickAnswer = {3, 9};
    Call(L"ze_app_recv", {L""});  // two chosen in approver mode
    EXPECT_TRUE(host.picks[0].excluded.empty());
    host.pickAnswer = {3};
    host.pickResult = IDCANCEL;
    Call(L"ze_app_faw", {L"1"});
    host.pickResult = IDOK;
    host.pickAnswer = {};
    Call(L"ze_app_copy", {L""});
    EXPECT_EQ(host.picks.size(), 3u);
    EXPECT_TRUE(view->PageCalls().empty());
}

TEST_F(Bridge, QuotationFieldsAreTrimmedAndSetByTheirRules) {
    std::vector<browser::PageArgument> args = {
        L"王经理", L"",    L"12345", L"", L"2",  L"  BAV99\u3000",       L"100",
        L"",       L"NXP", L"",      L"", L"42", L"2023/11/15 06:13:20", L""};
    Call(L"zebj", args);
    ASSERT_EQ(host.log, std::vector<std::wstring>{L"baojia"});
    const BridgeQuotation& q = host.quotation;
    EXPECT_EQ(q.contact, "王经理");
    EXPECT_FALSE(q.tel);
    EXPECT_EQ(q.qq, std::optional<std::string>("12345"));
    EXPECT_EQ(q.terType, 2);
    EXPECT_EQ(q.icModel, "BAV99");
    EXPECT_EQ(q.count, std::optional<std::string>("100"));
    EXPECT_EQ(q.brand, std::optional<std::string>("NXP"));
    EXPECT_FALSE(q.package);
    EXPECT_EQ(q.id, 42);
    tm local{};
    local.tm_year = 123;
    local.tm_mon = 10;
    local.tm_mday = 15;
    local.tm_hour = 6;
    local.tm_min = 13;
    local.tm_sec = 20;
    local.tm_isdst = -1;
    EXPECT_EQ(q.reqTime, static_cast<int32_t>(_mktime64(&local)));
    EXPECT_FALSE(q.reqMemId);

    args[12] = L"15.11.2023";  // a date that does not parse: a cleared time
    args[13] = L"0";
    Call(L"zebj", args);
    EXPECT_EQ(host.quotation.reqTime, 0);
    EXPECT_EQ(host.quotation.reqMemId, std::optional<int>(0));
}

TEST_F(Bridge, MailAndLinksOpenOnlyWhatIsSafe) {
    Call(L"ze_openmail", {L"  buyer@example.com?attach=/etc/passwd "});
    Call(L"ze_openmail", {L"  "});
    Call(L"ze_openurl", {L"https://example.com/a"});
    Call(L"ze_openurl", {L"file:///etc/passwd"});
    Call(L"ze_openurl", {L"/usr/bin/xterm"});
    Call(L"ze_openurl", {L"javascript:alert(1)"});
    Call(L"ze_openurl", {L""});
    const auto calls = win32::testing::ShellCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].file, L"mailto:buyer@example.com");
    EXPECT_EQ(calls[1].file, L"https://example.com/a");
}

TEST_F(Bridge, PrintStringsAreFreedWhenNoStockWindowTakesThem) {
    // Under the address sanitizer a leak here fails the run.
    Call(L"printf_ru", {L"/a.pdf", L""});
    host.stockOpen = true;
    Call(L"printf_ru", {L"/b.pdf", L""});
    EXPECT_EQ(host.log.size(), 2u);
}

TEST_F(Bridge, PagesFromElsewhereGetNoBridge) {
    const std::vector<std::wstring> pages = {
        L"http://evil.test/default.aspx",
        L"http://erp.test:8091/default.aspx",   // another port is another origin
        L"https://erp.test:8090/default.aspx",  // and another scheme
        L"http://erp.test:8090@evil.test/",     // user information in front of a foreign host
        L"file:///tmp/page.html",
        L"file:///opt/korvane/html/../../../tmp/x.html",
        L"about:blank",
    };
    for (const std::wstring& page : pages) {
        view->FinishNavigation(page);
        Call(L"ze_popchat", {L"1002"});
        EXPECT_TRUE(host.log.empty()) << page;
    }
    for (const std::wstring& page :
         {std::wstring(L"HTTP://ERP.test:8090/x"), std::wstring(L"https://site.test:443/"),
          std::wstring(L"file:///opt/korvane/html/versioninfo.html")}) {
        host.log.clear();
        view->FinishNavigation(page);
        win32::clock::Advance(1000);
        Call(L"ze_popchat", {L"1002"});
        EXPECT_EQ(host.log.size(), 1u) << page;
    }
}

TEST_F(Bridge, APageCallingInALoopIsHeldToItsBudget) {
    for (int i = 0; i < 10000; ++i)
        Call(L"ze_openrec", {L""});
    EXPECT_EQ(host.log.size(), static_cast<size_t>(CBridgeCallBudget::kCallsPerWindow));
    win32::clock::Advance(CBridgeCallBudget::kWindowMs);
    Call(L"ze_openrec", {L""});
    EXPECT_EQ(host.log.size(), static_cast<size_t>(CBridgeCallBudget::kCallsPerWindow) + 1);
}

// Each argument is cut to what its form shows before anything is done with it; an address, which a cut
// would make another one, is refused instead, and a number beyond 32 bits is no number.
TEST_F(Bridge, ArgumentsAreCutToTheirFormsBeforeAnyWork) {
    const std::wstring million(1000000, L'A');
    Call(L"zexj", {million, million, million, million});
    const std::wstring model(64, L'A');
    const std::wstring field(128, L'A');
    EXPECT_EQ(host.log,
              std::vector<std::wstring>{L"xunjia " + model + L"|" + field + L"|" + field + L"|" + field});

    std::vector<browser::PageArgument> quotation(14, million);
    quotation[4] = L"99999999999999999999";
    quotation[11] = L"-99999999999999999999";
    quotation[13] = L"2147483647";
    Call(L"zebj", quotation);
    const BridgeQuotation& q = host.quotation;
    EXPECT_EQ(q.contact.size(), 32u);
    EXPECT_EQ(q.email->size(), 64u);
    EXPECT_EQ(q.icModel.size(), 64u);
    EXPECT_EQ(q.count->size(), 9u);
    EXPECT_EQ(q.other->size(), 128u);
    EXPECT_EQ(q.terType, 0);
    EXPECT_EQ(q.id, 0);
    EXPECT_EQ(q.reqMemId, std::optional<int>(2147483647));

    host.log.clear();
    for (const wchar_t* id : {L"99999999999999999999", L"-1", L"2147483648"})
        Call(L"ze_popchat", {id});
    EXPECT_EQ(host.log, (std::vector<std::wstring>{L"chat 0", L"chat -1", L"chat 0"}));

    host.log.clear();
    const std::wstring longPath = L"/" + std::wstring(CWebBridgeRules::kMaxAddressChars, L'd');
    Call(L"printf_ru", {longPath, million});
    Call(L"printf_ru", {longPath.substr(1), million});
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0].size(), std::wstring(L"print ").size() + CWebBridgeRules::kMaxAddressChars + 1 +
                                      CWebBridgeRules::kDocumentNameChars);
    const std::wstring longLink = L"https://e.test/" + std::wstring(CWebBridgeRules::kMaxAddressChars, L'p');
    Call(L"ze_spiderurl", {longLink, L"5"});
    EXPECT_EQ(host.log.back(),
              L"spider " + longLink.substr(0, CWebBridgeRules::kMaxAddressChars + 1) + L" 5");
    Call(L"ze_openurl", {longLink});
    Call(L"ze_openmail", {std::wstring(300, L'm') + L"@example.com"});
    EXPECT_TRUE(win32::testing::ShellCalls().empty());
}

TEST_F(Bridge, OversizedArgumentsAreRefusedBeforeTheBridge) {
    const std::wstring huge(10 * 1024 * 1024, L'x');
    EXPECT_EQ(Call(L"ze_popchat", {huge}), E_INVALIDARG);
    EXPECT_TRUE(host.log.empty());
}

}  // namespace
