#include "contacts/SearchQuery.h"

#include <algorithm>
#include <cwchar>
#include <set>

#include "contacts/CPinyinNameCache.h"
#include "contacts/PersonPicture.h"
#include "core/CSessionData.h"
#include "foundation/SearchMatch.h"
#include "foundation/ShowHtmlEscape.h"
#include "foundation/TextConvert.h"

namespace search_query {

namespace {

constexpr int kRowIndent = 8;
const wchar_t kSiteHost[] = L"www.korvane.com";
const wchar_t kSiteName[] = L"科沃芯城";
const wchar_t kEngineHost[] = L"www.baidu.com";
const wchar_t kEngineName[] = L"百度";

// Accounts are letters, digits, "_" and "-": folding ASCII capitals is enough.
wchar_t FoldAscii(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? wchar_t(c + (L'a' - L'A')) : c;
}

// Whether the account's name part (before the at sign) holds the lowered needle, in any case.
bool ContainsFolded(const std::wstring& account, const std::wstring& needle) {
    const size_t length = std::min(account.find(L'@'), account.size());
    for (size_t i = 0; i + needle.size() <= length; ++i) {
        size_t k = 0;
        while (k < needle.size() && FoldAscii(account[i + k]) == needle[k]) {
            ++k;
        }
        if (k == needle.size()) {
            return true;
        }
    }
    return false;
}

CSearchResult* WebRow(int kind, const wchar_t* siteName, const std::wstring& query) {
    auto* row = new CSearchResult();
    row->Kind = kind;
    row->Id = 0;
    const std::wstring prefix = std::wstring(L"到") + siteName + L"搜索\"";
    row->Name = prefix + query + L"\"";
    row->Position = int(prefix.size());
    row->MatchedText = query;
    return row;
}

std::wstring KindIcon(const CSearchResult& result) {
    switch (result.Kind) {
        case CSearchResult::kOrgMember:
            if (const COrgMemData* member = CSessionData::Instance().FindMember(result.Id)) {
                return L"<i " +
                       GetStateIconName(unsigned(member->DeskState), member->MobileState, member->Sex) + L">";
            }
            return L"";
        case CSearchResult::kDepartment:
            return L"<i Department.png>";
        case CSearchResult::kExternalContact:
            if (const CUserBriefData* person = CSessionData::Instance().FindUserBrief(result.Id)) {
                return L"<i " +
                       GetStateIconName(unsigned(person->DeskState), person->MobileState, person->Sex) + L">";
            }
            return L"";
        case CSearchResult::kInternalContact:
            if (const COrgMemData* member = CSessionData::Instance().FindMember(result.Id)) {
                return L"<i " +
                       GetStateIconName(unsigned(member->DeskState), member->MobileState, member->Sex) + L">";
            }
            return L"";
        case CSearchResult::kCommunity:
            return L"<i Community.png>";
        case CSearchResult::kDiscGroup:
            return L"<i QGroup.png>";
        case kWebSiteKind:
            return L"<i norvex.png>";
        case kWebEngineKind:
            return L"<i Baidu.png>";
        case CSearchResult::kContactBookEntry:
            return L"<i man_online.png>";
        default:
            return L"";
    }
}

}  // namespace

void SearchMemberAccounts(const std::wstring& query, std::list<CSearchResult*>& results) {
    std::wstring needle = query;
    for (wchar_t& c : needle) {
        c = FoldAscii(c);
    }
    if (needle.empty()) {
        return;
    }
    std::set<int> named;
    for (const CSearchResult* hit : results) {
        if (hit->Kind == CSearchResult::kOrgMember) {
            named.insert(hit->Id);
        }
    }
    for (const COrgMemData* member : CSessionData::Instance().GetMembers()) {
        if (!member->UserName || !ContainsFolded(*member->UserName, needle) || named.count(member->MemId)) {
            continue;
        }
        auto* hit = new CSearchResult();
        hit->Id = member->MemId;
        hit->Kind = CSearchResult::kOrgMember;
        hit->Name = member->GetName();
        hit->Position = 0;
        results.push_back(hit);
        named.insert(member->MemId);
    }
}

void Run(const Request& request, std::list<CSearchResult*>& results) {
    const std::wstring& query = request.query;
    switch (request.search) {
        case Search::WithWeb:
        case Search::All:
            CPinyinNameCache::Instance().SearchOrgMembers(query, results);
            SearchMemberAccounts(query, results);
            CPinyinNameCache::Instance().SearchDepartments(query, results);
            SearchContacts(query, results, 1);
            SearchCommunities(query, results);
            SearchDiscGroups(query, results);
            if (request.search == Search::WithWeb) {
                AppendWebRows(query, results);
            }
            break;
        case Search::People:
            CPinyinNameCache::Instance().SearchOrgMembers(query, results);
            SearchMemberAccounts(query, results);
            CPinyinNameCache::Instance().SearchDepartments(query, results);
            break;
        case Search::ContactGroups:
            SearchContacts(query, results, -1);
            break;
        case Search::CommunityMembers:
            SearchCommunityMembers(request.communityId, query, results);
            break;
        case Search::AddressBook:
            if (request.book) {
                SearchContactBook(query, results, *request.book);
            }
            break;
    }
}

void AppendWebRows(const std::wstring& query, std::list<CSearchResult*>& results) {
    if (int(query.size()) >= kWebSiteMinQueryChars) {
        results.push_back(WebRow(kWebSiteKind, kSiteName, query));
    }
    results.push_back(WebRow(kWebEngineKind, kEngineName, query));
}

std::wstring RowText(const CSearchResult& result) {
    wchar_t indent[16];
    std::swprintf(indent, 16, L"<x %d>", kRowIndent);
    std::wstring text = indent + KindIcon(result) + L"<x 4>";
    const std::wstring& name = result.Name;
    const size_t start = size_t(std::max(result.Position, 0));
    const size_t length = result.MatchedText.size();
    if (result.Position < 0 || name.size() < start + length) {
        return text + EscapeShowHtml(name);
    }
    text += L"<c #3e3e3e >" + EscapeShowHtml(name.substr(0, start)) + L"</c>";
    text += L"<c #ff0000 >" + EscapeShowHtml(name.substr(start, length)) + L"</c>";
    text += L"<c #3e3e3e >" + EscapeShowHtml(name.substr(start + length)) + L"</c>";
    return text;
}

std::string PercentEncode(const std::string& utf8) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : utf8) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::wstring WebAddress(int kind, const std::wstring& query) {
    std::string utf8;
    if (!WideToUtf8(query.c_str(), utf8)) {
        utf8.clear();
    }
    std::wstring encoded;
    for (char c : PercentEncode(utf8)) {
        encoded += wchar_t(c);
    }
    if (kind == kWebSiteKind) {
        return std::wstring(L"https://") + kSiteHost + L"/searchic.aspx?ser=" + encoded;
    }
    if (kind == kWebEngineKind) {
        return std::wstring(L"https://") + kEngineHost + L"/s?wd=" + encoded;
    }
    return L"";
}

}  // namespace search_query
