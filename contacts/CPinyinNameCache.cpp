#include "contacts/CPinyinNameCache.h"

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
