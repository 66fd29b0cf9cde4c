#include "contacts/CPinyinNameCache.h"

#include "core/CSessionData.h"
#include "foundation/Pinyin.h"
#include "foundation/TextConvert.h"

namespace {
// Names are kept until there are this many; then the cache starts again (a company's worth fits).
constexpr size_t kMaxForms = 200000;
}  // namespace

CPinyinNameCache& CPinyinNameCache::Instance() {
    static CPinyinNameCache cache;
    return cache;
}

CPinyinNameCache::Form CPinyinNameCache::MakeForm(const std::wstring& name) {
    Form form;
    form.name = name;
    form.initials = ToPinyinInitials(name.c_str());
    std::vector<CPinyinChar> records;
    form.pinyin = LowerAscii(GbkToPinyin(name.c_str(), records));
    for (const CPinyinChar& record : records) {
        std::wstring character;
        if (!AnsiToWide(record.GbkBytes.c_str(), character)) {
            character.clear();
        }
        form.chars.push_back({record.Start, record.Index, character});
    }
    return form;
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
    size_t found = name.find(query);
    if (found != std::wstring::npos) {
        hit.Position = static_cast<int>(found);
        hit.MatchedText = name.substr(found, query.size());
        return true;
    }
    const std::wstring lowerQuery = LowerAscii(query);
    const Form& form = FormOf(record, name);
    found = form.initials.find(lowerQuery);
    if (found != std::wstring::npos) {
        hit.Position = static_cast<int>(found);
        hit.MatchedText = name.substr(found, lowerQuery.size());
        return true;
    }
    // Only a match that begins at a syllable's start counts; every occurrence is tried.
    for (size_t k = form.pinyin.find(lowerQuery); k != std::wstring::npos;
         k = form.pinyin.find(lowerQuery, k + 1)) {
        const int start = static_cast<int>(k);
        const int end = start + static_cast<int>(lowerQuery.size());
        const Form::Char* first = nullptr;
        for (const Form::Char& c : form.chars) {
            if (c.start == start) {
                first = &c;
                break;
            }
        }
        if (!first) {
            continue;
        }
        hit.Position = first->index;
        hit.MatchedText.clear();
        for (const Form::Char& c : form.chars) {
            if (c.start >= start && c.start < end) {
                hit.MatchedText += c.text;
            }
        }
        return true;
    }
    return false;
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
