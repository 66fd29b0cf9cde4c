#include "contacts/CPinyinNameCache.h"

#include "core/CSessionData.h"

namespace {
// Names are kept until there are this many; then the cache starts again (a company's worth fits).
constexpr size_t kMaxForms = 200000;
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
            m_recordForms.clear();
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

bool CPinyinNameCache::Match(const void* record, const std::wstring& name, const std::wstring& query,
                             CSearchResult& hit) {
    if (name.empty()) {
        return false;
    }
    return MatchSearchName(name, FormOf(record, name).forms, query, hit);
}

void CPinyinNameCache::Offer(const void* record, const std::wstring* name, const std::wstring& query, int id,
                             int kind, std::list<CSearchResult*>& results) {
    CSearchResult hit;
    if (!name || !Match(record, *name, query, hit)) {
        return;
    }
    hit.Id = id;
    hit.Kind = kind;
    hit.Name = *name;
    results.push_back(new CSearchResult(std::move(hit)));
}

void CPinyinNameCache::SearchOrgMembers(const std::wstring& query, std::list<CSearchResult*>& results) {
    for (const COrgMemData* member : CSessionData::Instance().GetMembers()) {
        Offer(member, member->RealName ? &*member->RealName : nullptr, query, member->MemId,
              CSearchResult::kOrgMember, results);
    }
}

void CPinyinNameCache::SearchDepartments(const std::wstring& query, std::list<CSearchResult*>& results) {
    for (const COrgDepData* department : CSessionData::Instance().GetDepartments()) {
        Offer(department, department->Name ? &*department->Name : nullptr, query, department->DepId,
              CSearchResult::kDepartment, results);
    }
}
