/*
 * Turns a search request into hits, and hits into row text or a web address. Run collects in two
 * ways: the people and address-book searches write into Hits directly, while the others fill a
 * temporary list that is appended afterwards. Take later makes one hit into a full result, and for
 * a hit kept by id it looks the name up at that moment. The session given to Run must therefore
 * live as long as the Hits are used.
 */
#include "contacts/SearchQuery.h"

#include <algorithm>
#include <cwchar>

#include "contacts/CPinyinNameCache.h"
#include "contacts/PersonPicture.h"
#include "core/session/CSessionData.h"
#include "core/session/SessionSearch.h"
#include "foundation/SearchMatch.h"
#include "foundation/ShowHtmlEscape.h"
#include "foundation/TextConvert.h"

namespace search_query {

namespace {

constexpr int kRowIndent = 8;
// Room kept for the hits after the people (contacts, communities, groups, web rows) before a vector
// of a whole company's hits has to grow.
constexpr size_t kReservedOtherHits = 64;
const wchar_t kSiteHost[] = L"www.korvane.com";
const wchar_t kSiteName[] = L"科沃芯城";
const wchar_t kEngineHost[] = L"www.baidu.com";
const wchar_t kEngineName[] = L"百度";

// Position is the length of the text before the query, so RowText colours just the query. For the
// web engine and the query abc, the prefix has 6 characters, Position is 6 and the closing quote
// at index 9 stays outside the highlight.
CSearchResult WebRow(int kind, const wchar_t* siteName, const std::wstring& query) {
    CSearchResult row;
    row.Kind = kind;
    row.Id = 0;
    const std::wstring prefix = std::wstring(L"到") + siteName + L"搜索\"";
    row.Name = prefix + query + L"\"";
    row.Position = int(prefix.size());
    row.MatchedText = query;
    return row;
}

// The state is read from the session when the row is drawn, not when the hit was found. A person
// no longer in the session gets no picture, but the row is still shown.
std::wstring KindIcon(const CSessionData& session, const CSearchResult& result) {
    switch (result.Kind) {
        case CSearchResult::kOrgMember:
            if (const COrgMemData* member = session.FindMember(result.Id)) {
                return L"<i " +
                       GetStateIconName(unsigned(member->DeskState), member->MobileState, member->Sex) + L">";
            }
            return L"";
        case CSearchResult::kDepartment:
            return L"<i Department.png>";
        case CSearchResult::kExternalContact:
            if (const CUserBriefData* person = session.FindUserBrief(result.Id)) {
                return L"<i " +
                       GetStateIconName(unsigned(person->DeskState), person->MobileState, person->Sex) + L">";
            }
            return L"";
        case CSearchResult::kInternalContact:
            if (const COrgMemData* member = session.FindMember(result.Id)) {
                return L"<i " +
                       GetStateIconName(unsigned(member->DeskState), member->MobileState, member->Sex) + L">";
            }
            return L"";
        case CSearchResult::kCommunity:
            return L"<i Community.png>";
        case CSearchResult::kDiscGroup:
            return L"<i QGroup.png>";
        // The two web kinds share this switch with the CSearchResult kinds, so their numbers must
        // differ from all of those or the switch does not compile.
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

namespace {

// Moves the hits of a matcher that lists them one by one to the end of the results.
void TakeAll(SearchResults& found, Hits& results) {
    for (CSearchResult& hit : found) {
        results.AddWhole(std::move(hit));
    }
    // The entries have been moved from, so they are dropped rather than left for a second pass.
    found.clear();
}

// Members by name, then by account, then departments: the people searches of the search box.
void SearchPeople(const CSessionData& session, const std::wstring& query, Hits& results) {
    CPinyinNameCache& cache = CPinyinNameCache::Instance();
    // A search that finds everyone is the slow one: room for every hit at once, no regrowing.
    results.hits.reserve(results.size() + session.GetMembers().size() + session.GetDepartments().size() +
                         kReservedOtherHits);
    cache.SearchOrgMembers(session, query, results, true);
    cache.SearchDepartments(session, query, results);
}

// Gives a pointer to the stored name, or null when the record is gone or has no name; Take copies
// the text at once. Any kind other than the two tested is looked up as a department, so a new kind
// kept by id needs its own branch here.
const std::wstring* RecordName(const CSessionData& session, const Hit& hit) {
    if (hit.kind == CSearchResult::kContactBookEntry)
        return CPinyinNameCache::Instance().BookName(hit.id);
    if (hit.kind == CSearchResult::kOrgMember) {
        const COrgMemData* member = session.FindMember(hit.id);
        return member && member->RealName ? &*member->RealName : nullptr;
    }
    const COrgDepData* department = session.FindDepartment(hit.id);
    return department && department->Name ? &*department->Name : nullptr;
}

}  // namespace

void Hits::AddWhole(CSearchResult&& result) {
    // This must come before the move below: it reads the length of MatchedText while the text is
    // still there, and whole.size() is the index the result is about to get. With two results
    // stored, the new hit gets index 2.
    hits.push_back(
        Hit{result.Id, result.Kind, result.Position, int(result.MatchedText.size()), int(whole.size())});
    whole.push_back(std::move(result));
}

// The index is not checked and must be below size(). Hits kept by id can be taken again, since
// they are built anew from the record.
CSearchResult Hits::Take(size_t index) {
    const Hit& hit = hits[index];
    if (hit.whole >= 0) {
        return std::move(whole[size_t(hit.whole)]);
    }
    CSearchResult result;
    result.Id = hit.id;
    result.Kind = hit.kind;
    result.Position = hit.position;
    // A record that has gone since the search leaves a row without a name.
    if (const std::wstring* name = session != nullptr ? RecordName(*session, hit) : nullptr) {
        result.Name = *name;
        // The name may have become shorter since the search, and substr throws when its start is
        // past the end. With position 5, length 2 and a name of 3 characters, start becomes 3 and
        // MatchedText is empty.
        const size_t start = std::min(size_t(std::max(hit.position, 0)), name->size());
        result.MatchedText = name->substr(start, size_t(hit.length));
    }
    return result;
}

void Run(const CSessionData& session, const Request& request, Hits& results) {
    // Hits already in the list stay, but from here on those kept by id are named from this
    // session.
    results.session = &session;
    const std::wstring& query = request.query;
    SearchResults found;
    switch (request.search) {
        case Search::WithWeb:
        case Search::All:
            // People go straight into results, so they stand ahead of everything gathered in
            // found.
            SearchPeople(session, query, results);
            SearchContacts(session, query, found, 1);
            SearchCommunities(session, query, found);
            SearchDiscGroups(session, query, found);
            if (request.search == Search::WithWeb) {
                AppendWebRows(query, found);
            }
            break;
        case Search::People:
            SearchPeople(session, query, results);
            break;
        case Search::ContactGroups:
            SearchContacts(session, query, found, -1);
            break;
        case Search::CommunityMembers:
            SearchCommunityMembers(session, request.communityId, query, found);
            break;
        case Search::AddressBook:
            // Without a book the search simply finds nothing.
            if (request.book) {
                CPinyinNameCache::Instance().SearchAddressBook(query, *request.book, results);
            }
            break;
    }
    TakeAll(found, results);
}

std::vector<CSearchResult> Results(const CSessionData& session, const Request& request) {
    Hits hits;
    Run(session, request, hits);
    std::vector<CSearchResult> results;
    results.reserve(hits.size());
    for (size_t i = 0; i < hits.size(); ++i) {
        results.push_back(hits.Take(i));
    }
    return results;
}

void AppendWebRows(const std::wstring& query, std::vector<CSearchResult>& results) {
    // The length counts wchar_t units; a shorter query gets the engine row alone.
    if (int(query.size()) >= kWebSiteMinQueryChars) {
        results.push_back(WebRow(kWebSiteKind, kSiteName, query));
    }
    results.push_back(WebRow(kWebEngineKind, kEngineName, query));
}

std::wstring RowText(const CSessionData& session, const CSearchResult& result) {
    wchar_t indent[16];
    std::swprintf(indent, 16, L"<x %d>", kRowIndent);
    std::wstring text = indent + KindIcon(session, result) + L"<x 4>";
    const std::wstring& name = result.Name;
    const size_t start = size_t(std::max(result.Position, 0));
    const size_t length = result.MatchedText.size();
    // A negative position, or a highlight reaching past the end of the name, gives the plain name
    // without colours.
    if (result.Position < 0 || name.size() < start + length) {
        return text + EscapeShowHtml(name);
    }
    // The name is cut first and each piece escaped after, because the position counts unescaped
    // characters. For abcde with position 1 and length 2, the pieces are a, bc and de.
    text += L"<c #3e3e3e >" + EscapeShowHtml(name.substr(0, start)) + L"</c>";
    text += L"<c #ff0000 >" + EscapeShowHtml(name.substr(start, length)) + L"</c>";
    text += L"<c #3e3e3e >" + EscapeShowHtml(name.substr(start + length)) + L"</c>";
    return text;
}

std::string PercentEncode(const std::string& utf8) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are read as unsigned because a negative value would index kHex out of range. Byte
    // 0xE7 gives 14 and 7, written as %E7.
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
        // A query that cannot be converted still opens the page, with an empty search value.
        utf8.clear();
    }
    std::wstring encoded;
    for (char c : PercentEncode(utf8)) {
        // The encoded text is pure ASCII, so widening it char by char loses nothing.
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
