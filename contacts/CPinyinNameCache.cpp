#include "contacts/CPinyinNameCache.h"

#include "recordstore/RecordTypes.h"

#include "foundation/Pinyin.h"
#include "foundation/TextConvert.h"

#include <algorithm>

#include "core/session/CSessionData.h"

namespace {
// Names are kept until there are this many; then the cache starts again (a company's worth fits).
constexpr size_t kMaxForms = 200000;

// Accounts are letters, digits, "_" and "-": folding ASCII capitals is enough.
wchar_t FoldAscii(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? wchar_t(c + (L'a' - L'A')) : c;
}

// Whether the account's name part (before the at sign) holds the folded needle, in any case.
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
}  // namespace

CPinyinNameCache& CPinyinNameCache::Instance() {
    static CPinyinNameCache cache;
    return cache;
}

CPinyinNameCache::Form CPinyinNameCache::MakeForm(const std::wstring& name) {
    return Form{name, MakeSearchNameForm(name)};
}

const CPinyinNameCache::Form& CPinyinNameCache::FormOf(const void* record, const std::wstring& name) {
    if (record) {
        auto it = m_recordForms.find(record);
        if (it != m_recordForms.end() && it->second.name == name) {
            return it->second;
        }
        if (m_recordForms.size() >= kMaxForms) {
            // The places point into the forms by record.
            m_recordForms.clear();
            m_memberOrder.clear();
            m_departmentOrder.clear();
        }
        return m_recordForms[record] = MakeForm(name);
    }
    auto it = m_forms.find(name);
    if (it != m_forms.end()) {
        return it->second;
    }
    if (m_forms.size() >= kMaxForms) {
        m_forms.clear();
    }
    return m_forms.emplace(name, MakeForm(name)).first->second;
}

const CPinyinNameCache::Form& CPinyinNameCache::FormAt(std::vector<Placed>& order, size_t index,
                                                       const void* record, const std::wstring& name) {
    if (index < order.size() && order[index].record == record && order[index].form->name == name) {
        return *order[index].form;
    }
    const Form& form = FormOf(record, name);
    // FormOf may have started the cache again, and the places with it.
    if (index > order.size()) {
        return form;
    }
    order.resize(index + 1);
    order[index] = Placed{record, &form};
    return form;
}

bool CPinyinNameCache::Match(const void* record, const std::wstring& name, const std::wstring& query,
                             CSearchResult& hit) {
    if (name.empty()) {
        return false;
    }
    return MatchSearchName(name, FormOf(record, name).forms, query, hit);
}

void CPinyinNameCache::SearchOrgMembers(const CSessionData& session, const std::wstring& query,
                                        search_query::Hits& results, bool withAccounts) {
    std::wstring needle = query;
    for (wchar_t& c : needle) {
        c = FoldAscii(c);
    }
    const auto& members = session.GetMembers();
    std::vector<int> byAccount;
    if (withAccounts) {
        byAccount.reserve(members.size());  // one letter can be in every account
    }
    size_t index = 0;
    CSearchResult hit;
    for (const COrgMemData* member : members) {
        const std::wstring* name = member->RealName ? &*member->RealName : nullptr;
        if (name && !name->empty() &&
            MatchSearchName(*name, FormAt(m_memberOrder, index++, member, *name).forms, query, hit)) {
            results.AddRecord(member->MemId, CSearchResult::kOrgMember, hit.Position, hit.MatchedText.size());
        } else if (withAccounts && !needle.empty() && member->UserName &&
                   ContainsFolded(*member->UserName, needle)) {
            byAccount.push_back(member->MemId);
        }
    }
    for (int id : byAccount) {
        results.AddRecord(id, CSearchResult::kOrgMember, 0, 0);
    }
}

void CPinyinNameCache::SearchDepartments(const CSessionData& session, const std::wstring& query,
                                         search_query::Hits& results) {
    size_t index = 0;
    CSearchResult hit;
    for (const COrgDepData* department : session.GetDepartments()) {
        if (!department->Name || department->Name->empty()) {
            continue;
        }
        const std::wstring& name = *department->Name;
        if (MatchSearchName(name, FormAt(m_departmentOrder, index++, department, name).forms, query, hit)) {
            results.AddRecord(department->DepId, CSearchResult::kDepartment, hit.Position,
                              hit.MatchedText.size());
        }
    }
}

void CPinyinNameCache::SearchAddressBook(const std::wstring& query, const std::list<st_ContactBook*>& book,
                                         search_query::Hits& results) {
    if (m_bookStale || m_book != &book || m_bookOrder.size() != book.size()) {
        m_bookOrder.clear();
        m_bookOrder.reserve(book.size());
        m_bookChars.clear();
        m_bookChars.reserve(book.size());
        m_bookSpans.clear();
        m_bookSpans.reserve(book.size());
        m_bookNames.clear();
        m_bookPlaceOfId.clear();
        m_bookPlaceOfId.reserve(book.size());
        for (const st_ContactBook* entry : book) {
            m_bookPlaceOfId[entry->Id] = m_bookOrder.size();
            BookPlace place{entry->Id, MakeForm(Utf8ToWideString(entry->ContName))};
            BookChars chars;
            for (wchar_t c : place.form.name)
                chars.name.Add(c);
            for (const std::wstring* text : {&place.form.forms.initials, &place.form.forms.pinyin}) {
                for (wchar_t c : *text)
                    chars.forms.Add(c);
            }
            m_bookChars.push_back(chars);
            m_bookSpans.push_back(BookSpan{uint32_t(m_bookNames.size()), uint32_t(place.form.name.size())});
            m_bookNames += place.form.name;
            m_bookOrder.push_back(std::move(place));
        }
        m_book = &book;
        m_bookStale = false;
        m_bookQuery.clear();
    }
    const bool narrowing = !m_bookQuery.empty() && query.size() >= m_bookQuery.size() &&
                           query.compare(0, m_bookQuery.size(), m_bookQuery) == 0;
    // A one-letter query can match most of the book: room for every candidate at once.
    const size_t candidates = narrowing ? m_bookMatched.size() : m_bookOrder.size();
    // The places of this keystroke go into the buffer of the keystroke before the last: typing makes
    // no new buffer once the first search has made both.
    std::vector<size_t> matched;
    matched.swap(m_bookSpare);
    matched.clear();
    matched.reserve(candidates);
    results.hits.reserve(results.size() + candidates);
    const std::wstring lowerQuery = LowerAscii(query);
    CharSet typed;
    CharSet lowered;
    for (wchar_t c : query)
        typed.Add(c);
    for (wchar_t c : lowerQuery)
        lowered.Add(c);
    CSearchResult hit;
    // Kept small, like the members: the row's result is made with the name only when it is shown.
    auto offer = [&](size_t index) {
        const BookChars& chars = m_bookChars[index];
        const bool maybePlain = chars.name.Holds(typed);
        const bool maybePinyin = chars.forms.Holds(lowered);
        const BookSpan span = m_bookSpans[index];
        if ((!maybePlain && !maybePinyin) || span.length == 0)
            return;
        // The matcher's first step, a plain substring, read from the names side by side; the entry's
        // forms are visited only for a name that does not hold the query as typed.
        if (maybePlain) {
            const size_t plain = FindNamePart(m_bookNames.data() + span.start, span.length, query);
            if (plain != std::wstring::npos) {
                results.AddRecord(m_bookOrder[index].id, CSearchResult::kContactBookEntry, int(plain),
                                  query.size());
                matched.push_back(index);
                return;
            }
        }
        if (!maybePinyin)
            return;
        const BookPlace& place = m_bookOrder[index];
        if (MatchSearchName(place.form.name, place.form.forms, query, lowerQuery, hit)) {
            results.AddRecord(place.id, CSearchResult::kContactBookEntry, hit.Position,
                              hit.MatchedText.size());
            matched.push_back(index);
        }
    };
    if (narrowing) {
        for (size_t index : m_bookMatched)
            offer(index);
    } else {
        for (size_t index = 0; index < m_bookOrder.size(); ++index)
            offer(index);
    }
    m_bookQuery = query;
    m_bookMatched.swap(matched);
    m_bookSpare.swap(matched);
}

const std::wstring* CPinyinNameCache::BookName(int id) const {
    const auto it = m_bookPlaceOfId.find(id);
    return it != m_bookPlaceOfId.end() && it->second < m_bookOrder.size() ? &m_bookOrder[it->second].form.name
                                                                          : nullptr;
}
