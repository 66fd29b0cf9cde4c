// The search box matches every member's name on every keystroke. The pinyin forms of a name (its
// initials and its full pinyin with where each character's syllable starts) do not depend on the
// query, so they are made once per name and kept here; a match then costs a few string searches.
// Matching itself is MatchSearchName (foundation/SearchMatch.h) over the kept forms.
#pragma once

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/CSearchResult.h"
#include "foundation/SearchMatch.h"

class CPinyinNameCache {
public:
    static CPinyinNameCache& Instance();

    bool Match(const std::wstring& name, const std::wstring& query, CSearchResult& hit) {
        return Match(nullptr, name, query, hit);
    }
    // The same for the name of a record: its forms are kept by the record (and made again when
    // the record's name has changed), which is cheaper to find than by the text.
    bool Match(const void* record, const std::wstring& name, const std::wstring& query, CSearchResult& hit);
    // SearchOrgMembers and SearchDepartments over the session data, through the cache.
    void SearchOrgMembers(const std::wstring& query, std::list<CSearchResult*>& results);
    void SearchDepartments(const std::wstring& query, std::list<CSearchResult*>& results);
    void Clear() {
        m_forms.clear();
        m_recordForms.clear();
    }

private:
    struct Form {
        std::wstring name;
        CSearchNameForm forms;
    };
    const Form& FormOf(const void* record, const std::wstring& name);
    static Form MakeForm(const std::wstring& name);
    void Offer(const void* record, const std::wstring* name, const std::wstring& query, int id, int kind,
               std::list<CSearchResult*>& results);

    std::unordered_map<std::wstring, Form> m_forms;
    std::unordered_map<const void*, Form> m_recordForms;
};
