/*
 * Turns script calls on the page's external object into actions of the program. GetIDsOfNames
 * looks the script's name up in kNames; Invoke takes the id back to the same table, checks
 * argument count, page address and call budget in turn, copies the arguments out under their
 * length limits and runs the action at the same index. Dialogs, chats and fetches go through the
 * installed IWebBridgeHost and are skipped when there is none, while links, mail and QQ chats go
 * to the shared helpers. The people pickers answer by calling a function in the page.
 */
#include "foundation/CZEWebBrowser.h"

#include <algorithm>
#include <cstring>

#include "foundation/CPageOrigin.h"
#include "foundation/CWebBridgeRules.h"
#include "foundation/CommonHelper.h"
#include "foundation/IWebBridgeHost.h"
#include "foundation/InvokeScriptFunction.h"

namespace {

using R = CWebBridgeRules;

// Each of these tables holds one limit per argument in page order. Invoke indexes them by argument
// position without a bounds check, so a table must not be shorter than the count in its kNames
// row.
constexpr size_t kInquiryRow[] = {R::kInquiryModelChars, R::kInquiryFieldChars, R::kInquiryFieldChars,
                                  R::kInquiryFieldChars};
// In the order of the quotation arguments: contact, telephone, QQ, e-mail, terminal kind, model, count,
// requirement, brand, package, batch, inquiry id, request time, asking member.
constexpr size_t kQuotation[] = {R::kContactChars,        R::kContactChars,      R::kContactAddressChars,
                                 R::kContactAddressChars, R::kNumberChars,       R::kInquiryModelChars,
                                 R::kInquiryCountChars,   R::kInquiryFieldChars, R::kInquiryFieldChars,
                                 R::kInquiryFieldChars,   R::kInquiryFieldChars, R::kNumberChars,
                                 R::kRequestTimeChars,    R::kNumberChars};
// Ties the table to the constant only: the 14 in the zebj row is written out and has to change
// together with both.
static_assert(sizeof kQuotation / sizeof *kQuotation == R::kQuotationArguments, "one limit per argument");
constexpr size_t kPeopleList[] = {R::kPeopleListChars};
constexpr size_t kPersonItem[] = {R::kPersonItemChars};
constexpr size_t kMemberId[] = {R::kNumberChars};
// An address one character over its limit stays recognisably too long, and is refused.
constexpr size_t kFetch[] = {R::kMaxAddressChars + 1, R::kNumberChars};
constexpr size_t kQQNumber[] = {R::kQQNumberChars};
// With a limit of 0 the argument still counts, but TextArgument copies none of it and passes an
// empty text.
constexpr size_t kUnused[] = {0};
constexpr size_t kDocument[] = {R::kMaxAddressChars + 1, R::kDocumentNameChars};
constexpr size_t kMail[] = {R::kMaxMailChars + 1};
constexpr size_t kLink[] = {R::kMaxAddressChars + 1};

// The order is part of the contract: Invoke uses a row's index to pick from kActions, and the
// static_assert there compares lengths only, so two swapped rows would compile and run each
// other's action.
constexpr CZEWebBrowser::Name kNames[] = {
    {L"zexj", CZEWebBrowser::kZexj, 4, kInquiryRow},
    {L"zebj", CZEWebBrowser::kZebj, 14, kQuotation},
    {L"ze_app_recv", CZEWebBrowser::kAppRecv, 1, kPeopleList},
    {L"ze_app_copy", CZEWebBrowser::kAppCopy, 1, kPersonItem},
    {L"ze_popchat", CZEWebBrowser::kPopChat, 1, kMemberId},
    {L"ze_app_faw", CZEWebBrowser::kAppFaw, 1, kPeopleList},
    {L"ze_spiderurl", CZEWebBrowser::kSpiderUrl, 2, kFetch},
    {L"ze_openqq", CZEWebBrowser::kOpenQQ, 1, kQQNumber},
    {L"ze_openrec", CZEWebBrowser::kOpenRec, 1, kUnused},
    {L"printf_ru", CZEWebBrowser::kPrintfRu, 2, kDocument},
    {L"ze_uploadstore", CZEWebBrowser::kUploadStore, CZEWebBrowser::kAnyCount, nullptr},
    {L"ze_openmail", CZEWebBrowser::kOpenMail, 1, kMail},
    {L"ze_openurl", CZEWebBrowser::kOpenUrl, 1, kLink},
};

using Args = std::vector<std::wstring>;

// At most `chars` characters of the argument: the rest of a longer one is never read.
std::wstring TextArgument(const VARIANT& value, size_t chars) {
    // Pages pass texts; a missing argument and any other type count as the empty text.
    if (value.vt != VT_BSTR || value.bstrVal == nullptr)
        return std::wstring();
    // SysStringLen gives the stored length of the BSTR, so the copy does not stop at an embedded
    // null. The explicit size_t is needed because std::min cannot deduce one type from UINT and
    // size_t.
    return std::wstring(value.bstrVal, std::min<size_t>(SysStringLen(value.bstrVal), chars));
}

IWebBridgeHost* Host() {
    return IWebBridgeHost::Installed();
}

}  // namespace

CZEWebBrowser::~CZEWebBrowser() = default;

LPCTSTR CZEWebBrowser::GetClass() const {
    return L"ZEWebBrowserUI";
}

LPVOID CZEWebBrowser::GetInterface(LPCTSTR pstrName) {
    // The result travels as void*, so a caller must cast it back to exactly CZEWebBrowser*: with
    // two bases, a direct cast to IDispatch* could land on the wrong part of the object.
    if (pstrName && std::wcscmp(pstrName, L"ZEWebBrowser") == 0)
        return static_cast<CZEWebBrowser*>(this);
    return CWebBrowserUI::GetInterface(pstrName);
}

HRESULT CZEWebBrowser::GetExternal(IDispatch** ppDispatch) {
    if (!ppDispatch)
        return E_POINTER;
    *ppDispatch = static_cast<IDispatch*>(this);
    // By COM's rule a pointer handed out carries a reference, which the receiver gives back with
    // Release.
    AddRef();
    return S_OK;
}

STDMETHODIMP CZEWebBrowser::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    // Both ids give the same pointer, which keeps COM's identity rule: asking one object for
    // IUnknown must yield the same address each time.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// The object lives as long as the control stays in its window; the count is kept for the record.
STDMETHODIMP_(ULONG) CZEWebBrowser::AddRef() {
    return ++m_refs;
}

STDMETHODIMP_(ULONG) CZEWebBrowser::Release() {
    // One release too many leaves the count at 0 instead of wrapping to the largest ULONG.
    return m_refs > 0 ? --m_refs : 0;
}

STDMETHODIMP CZEWebBrowser::GetTypeInfoCount(UINT* pctinfo) {
    if (pctinfo)
        *pctinfo = 0;
    // A count of zero with S_OK says that there is no type information, so callers have to resolve
    // names through GetIDsOfNames.
    return S_OK;
}

STDMETHODIMP CZEWebBrowser::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CZEWebBrowser::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
    // Only the first entry is looked at: in COM the further ones name the arguments of that
    // method, and the bridge has no named arguments. The comparison is exact, so "ZEXJ" is not
    // found.
    if (rgszNames && cNames > 0 && rgszNames[0] && rgDispId) {
        for (const Name& name : kNames) {
            if (std::wcscmp(rgszNames[0], name.name) == 0) {
                rgDispId[0] = name.id;
                return S_OK;
            }
        }
    }
    return ToolkitGetIDsOfNames(rgszNames, cNames, rgDispId);
}

HRESULT CZEWebBrowser::ToolkitGetIDsOfNames(LPOLESTR*, UINT cNames, DISPID* rgDispId) {
    // Fills the slot of each requested name, so a caller that passed several finds none of them
    // undefined.
    for (UINT i = 0; rgDispId && i < cNames; ++i)
        rgDispId[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT CZEWebBrowser::ToolkitInvoke(DISPID dispIdMember) {
    // A known id answers S_OK whether its action ran or was refused for its count, page or budget,
    // so the script sees no error. Only an id outside kNames gives DISP_E_MEMBERNOTFOUND.
    for (const Name& name : kNames) {
        if (name.id == dispIdMember)
            return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

STDMETHODIMP CZEWebBrowser::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD, DISPPARAMS* pDispParams,
                                   VARIANT* pVarResult, EXCEPINFO*, UINT*) {
    // COM reserves this parameter and requires IID_NULL in it.
    if (!IsEqualIID(riid, IID_NULL))
        return E_INVALIDARG;
    // The result is made empty before any check, so a refused call leaves it defined as well. The
    // actions return nothing through it.
    if (pVarResult)
        VariantInit(pVarResult);
    // In the order of kNames.
    static void (*const kActions[])(CZEWebBrowser&, const Args&) = {
        [](CZEWebBrowser& b, const Args& a) { b.Zexj(a); },
        [](CZEWebBrowser& b, const Args& a) { b.Zebj(a); },
        [](CZEWebBrowser& b, const Args& a) { b.AppRecv(a); },
        [](CZEWebBrowser& b, const Args& a) { b.AppCopy(a); },
        [](CZEWebBrowser& b, const Args& a) { b.PopChat(a); },
        [](CZEWebBrowser& b, const Args& a) { b.AppFaw(a); },
        [](CZEWebBrowser& b, const Args& a) { b.SpiderUrl(a); },
        [](CZEWebBrowser& b, const Args& a) { b.OpenQQ(a); },
        [](CZEWebBrowser& b, const Args& a) { b.OpenRec(a); },
        [](CZEWebBrowser& b, const Args& a) { b.PrintfRu(a); },
        [](CZEWebBrowser& b, const Args& a) { b.UploadStore(a); },
        [](CZEWebBrowser& b, const Args& a) { b.OpenMail(a); },
        [](CZEWebBrowser& b, const Args& a) { b.OpenUrl(a); },
    };
    static_assert(sizeof kActions / sizeof kActions[0] == sizeof kNames / sizeof kNames[0],
                  "one action per name");
    const UINT count = pDispParams ? pDispParams->cArgs : 0;
    for (size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i) {
        const Name& name = kNames[i];
        if (name.id != dispIdMember)
            continue;
        // The actions index args without checking, as Zexj does with args[0] to args[3], so a
        // wrong count must end here. The budget is asked last: a call refused for its count or its
        // page does not use it up.
        if (name.arguments != kAnyCount && static_cast<UINT>(name.arguments) != count)
            break;
        // A page from anywhere else (a link followed, a redirect) is not the program's to serve, and
        // a page calling in a loop gets its calls dropped beyond the budget.
        if (!CPageOrigin::MayUseBridge(GetLocationUrl().GetData()) || !m_budget.Take(GetTickCount()))
            break;
        std::vector<std::wstring> args;
        args.reserve(count);
        // COM passes arguments last first, so walking rgvarg from its end restores the page's
        // order. With count 4, k = 4 reads rgvarg[3], the page's first argument, under limit
        // argumentChars[0]; k = 1 reads rgvarg[0] under argumentChars[3].
        for (UINT k = count; k > 0; --k) {
            // A row without a table gets limit 0: ze_uploadstore called with five arguments yields
            // five empty texts.
            const size_t chars = name.argumentChars != nullptr ? name.argumentChars[count - k] : 0;
            args.push_back(pDispParams->rgvarg ? TextArgument(pDispParams->rgvarg[k - 1], chars)
                                               : std::wstring());
        }
        kActions[i](*this, args);
        break;
    }
    return ToolkitInvoke(dispIdMember);
}

void CZEWebBrowser::Zexj(const std::vector<std::wstring>& args) {
    if (IWebBridgeHost* host = Host())
        host->ShowXunjiaDialog(TrimSpaces(args[0].c_str()), TrimSpaces(args[1].c_str()),
                               TrimSpaces(args[2].c_str()), TrimSpaces(args[3].c_str()));
}

void CZEWebBrowser::Zebj(const std::vector<std::wstring>& args) {
    if (IWebBridgeHost* host = Host())
        host->ShowBaojiaDialog(CWebBridgeRules::Quotation(args));
}

// Shared by AppRecv and AppFaw, which differ in how the page writes its list of ids and in the
// script function that takes the answer. The answer is a separate call into the page, not the
// return value of the page's own call.
void CZEWebBrowser::PickOneAndAnswer(const std::set<int>& excluded, const wchar_t* answer) {
    IWebBridgeHost* host = Host();
    if (!host)
        return;
    PeoplePickRequest request;
    request.approverMode = true;
    request.excluded = excluded;
    request.title = L"选择审批人";
    request.owner = GetHostWindow();
    std::set<int> chosen;
    // Cancelling, or choosing any number of people other than one, leaves the page's function
    // uncalled.
    if (host->PickPeople(request, chosen) != IDOK || chosen.size() != 1)
        return;
    const int id = *chosen.begin();
    InvokeScriptFunctionWithText(GetHtmlWindow(), answer,
                                 CWebBridgeRules::PersonItem(id, host->MemberRealName(id)));
}

void CZEWebBrowser::AppRecv(const std::vector<std::wstring>& args) {
    PickOneAndAnswer(CWebBridgeRules::ListedIds(args[0]), L"setMainRevc");
}

void CZEWebBrowser::AppFaw(const std::vector<std::wstring>& args) {
    PickOneAndAnswer(CWebBridgeRules::BarSeparatedIds(args[0]), L"setFawRevc");
}

void CZEWebBrowser::AppCopy(const std::vector<std::wstring>& args) {
    IWebBridgeHost* host = Host();
    if (!host)
        return;
    PeoplePickRequest request;
    request.copyMode = true;
    request.approverId = CWebBridgeRules::ApproverId(args[0]);
    request.title = L"选择抄送人";
    request.owner = GetHostWindow();
    std::set<int> chosen;
    // Unlike PickOneAndAnswer, any number of people from one up is accepted, and all of them go
    // back to the page in one text.
    if (host->PickPeople(request, chosen) != IDOK || chosen.empty())
        return;
    InvokeScriptFunctionWithText(
        GetHtmlWindow(), L"setCopyRevc",
        CWebBridgeRules::PersonList(chosen, [host](int id) { return host->MemberRealName(id); }));
}

void CZEWebBrowser::PopChat(const std::vector<std::wstring>& args) {
    IWebBridgeHost* host = Host();
    // The id must come as a text: a page passing the number 123 instead of "123" reaches this
    // point with an empty string, and the call is dropped.
    if (host && !args[0].empty())
        host->OpenChatDialog(CWebBridgeRules::TextAsNumber(args[0]));
}

// Where the page may reach is the fetch's to check, at every connection it makes; an over-long address
// goes there too, to fail as any address that cannot be fetched does.
void CZEWebBrowser::SpiderUrl(const std::vector<std::wstring>& args) {
    const std::wstring url = TrimSpaces(args[0].c_str());
    IWebBridgeHost* host = Host();
    if (!host || url.empty())
        return;
    host->StartSpider(url, CWebBridgeRules::TextAsNumber(TrimSpaces(args[1].c_str())));
}

void CZEWebBrowser::OpenQQ(const std::vector<std::wstring>& args) {
    // OpenQQChat overwrites its argument with the address it opens, so it is given a copy.
    std::wstring number = args[0];
    OpenQQChat(number);
}

void CZEWebBrowser::OpenRec(const std::vector<std::wstring>&) {
    if (IWebBridgeHost* host = Host())
        host->OpenPellith();
}

void CZEWebBrowser::PrintfRu(const std::vector<std::wstring>& args) {
    // The print window fetches the path from the service: a cut one would be another document.
    if (args[0].size() > CWebBridgeRules::kMaxAddressChars)
        return;
    // Both strings live on the heap because the posted request outlasts this call. When
    // PostPrintDocument returns true they belong to the receiver and must not be touched here;
    // when it returns false, or without a host, they are freed below.
    auto* path = new std::wstring(args[0]);
    // May arrive cut to kDocumentNameChars, and is passed on that way.
    auto* second = new std::wstring(args[1]);
    IWebBridgeHost* host = Host();
    if (!host || !host->PostPrintDocument(path, second)) {
        delete path;
        delete second;
    }
}

void CZEWebBrowser::UploadStore(const std::vector<std::wstring>&) {
    if (IWebBridgeHost* host = Host())
        host->ShowUploadStoreDialog();
}

void CZEWebBrowser::OpenMail(const std::vector<std::wstring>& args) {
    // OpenMailTo trims and passes the address alone, without header fields. A cut address would be
    // somebody else's.
    const std::wstring address = TrimSpaces(args[0].c_str());
    if (!address.empty() && address.size() <= CWebBridgeRules::kMaxMailChars)
        OpenMailTo(args[0]);
}

void CZEWebBrowser::OpenUrl(const std::vector<std::wstring>& args) {
    const std::wstring& link = args[0];
    if (link.size() <= CWebBridgeRules::kMaxAddressChars &&
        (link.compare(0, 7, L"http://") == 0 || link.compare(0, 8, L"https://") == 0))
        ShellOpen(link);
}
