// The search box matches every member's name on every keystroke. The pinyin forms of a name (its
// initials and its full pinyin with where each character's syllable starts) do not depend on the
// query, so they are made once per name and kept here; a match then costs a few string searches.
// Matching itself is MatchSearchName (foundation/SearchMatch.h) over the kept forms.
// The session's members and departments are also remembered in their list order, with their forms,
// so that a keystroke walks the lists once without looking any record up; a record that is not where
// it was, or whose name has changed, is looked up and the order learnt again.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "contacts/SearchQuery.h"
#include "foundation/CSearchResult.h"
#include "foundation/SearchMatch.h"

struct st_ContactBook;

class CPinyinNameCache {
public:
    static CPinyinNameCache& Instance();

    bool Match(const std::wstring& name, const std::wstring& query, CSearchResult& hit) {
        return Match(nullptr, name, query, hit);
    }
    // The same for the name of a record: its forms are kept by the record (and made again when
    // the record's name has changed), which is cheaper to find than by the text.
    bool Match(const void* record, const std::wstring& name, const std::wstring& query, CSearchResult& hit);
    // The organisation members whose name matches, in list order; with `withAccounts`, after them
    // the members whose name does not match but whose account (before the at sign) holds the query
    // in any letter case, their names shown without a highlight.
    void SearchOrgMembers(const CSessionData& session, const std::wstring& query, search_query::Hits& results,
                          bool withAccounts = false);
    void SearchDepartments(const CSessionData& session, const std::wstring& query,
                           search_query::Hits& results);
    // The address-book entries whose name matches, in list order. The forms are kept by the entry's
    // place in the book, so a keystroke walks only the kept forms: the book's owner tells when its
    // entries change.
    void SearchAddressBook(const std::wstring& query, const std::list<st_ContactBook*>& book,
                           search_query::Hits& results);
    void AddressBookChanged() { m_bookStale = true; }
    // The name of an entry of the last book searched; null when it has none there.
    const std::wstring* BookName(int id) const;
    void Clear() {
        m_forms.clear();
        m_recordForms.clear();
        m_memberOrder.clear();
        m_departmentOrder.clear();
        m_bookOrder.clear();
        m_bookChars.clear();
        m_bookSpans.clear();
        m_bookNames.clear();
        m_bookPlaceOfId.clear();
        m_bookMatched.clear();
        m_bookSpare.clear();
        m_bookQuery.clear();
        m_bookStale = true;
    }

private:
    struct Form {
        std::wstring name;
        CSearchNameForm forms;
    };
    // A record of a session list at its place in the list, with its kept forms.
    struct Placed {
        const void* record;
        const Form* form;
    };
    const Form& FormOf(const void* record, const std::wstring& name);
    // The forms of the record at `index` of a session list, learning the place when it is new.
    const Form& FormAt(std::vector<Placed>& order, size_t index, const void* record,
                       const std::wstring& name);
    static Form MakeForm(const std::wstring& name);

    std::unordered_map<std::wstring, Form> m_forms;
    std::unordered_map<const void*, Form> m_recordForms;
    std::vector<Placed> m_memberOrder;
    std::vector<Placed> m_departmentOrder;
    // Which characters a text holds: a bit of its own for each ASCII character, and one of 128 bits,
    // by a hash of the code, for any other. A text holds a query only when it has every one of the
    // query's bits (other characters may share a bit, never the reverse). ASCII stays apart because
    // the pinyin forms are ASCII: were an ideograph to share a letter's bit, every name would hold it.
    struct CharSet {
        uint64_t bits[4] = {0, 0, 0, 0};
        void Add(wchar_t c) {
            const unsigned code = unsigned(c);
            const unsigned bit = code < 128 ? code : 128 + ((code * 2654435761u) >> 25);
            bits[bit / 64] |= uint64_t(1) << (bit % 64);
        }
        bool Holds(const CharSet& other) const {
            return (bits[0] & other.bits[0]) == other.bits[0] && (bits[1] & other.bits[1]) == other.bits[1] &&
                   (bits[2] & other.bits[2]) == other.bits[2] && (bits[3] & other.bits[3]) == other.bits[3];
        }
    };
    struct BookPlace {
        int id = 0;
        Form form;
    };
    std::vector<BookPlace> m_bookOrder;
    // What a keystroke reads of every place, kept side by side in the book's order so that a walk over
    // the whole book reads memory in one sweep: the characters of the name (a plain match needs every
    // character of the query as typed) and of its initials and full pinyin (a pinyin match needs every
    // character of the lowered query), and where the name stands in one text of all names.
    struct BookChars {
        CharSet name;
        CharSet forms;
    };
    struct BookSpan {
        uint32_t start = 0;
        uint32_t length = 0;
    };
    std::vector<BookChars> m_bookChars;
    std::vector<BookSpan> m_bookSpans;
    std::wstring m_bookNames;
    std::unordered_map<int, size_t> m_bookPlaceOfId;
    // The last query and the places it matched: a name that matches a longer query matches every
    // start of it, so a keystroke that extends the query looks at those places alone.
    std::wstring m_bookQuery;
    std::vector<size_t> m_bookMatched;
    std::vector<size_t> m_bookSpare;
    const void* m_book = nullptr;
    bool m_bookStale = true;
};
