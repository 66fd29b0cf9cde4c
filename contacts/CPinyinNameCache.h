// The search box matches every member's name on every keystroke. The pinyin forms of a name (its
// initials and its full pinyin with where each character's syllable starts) do not depend on the
// query, so they are made once per name and kept here; a match then costs a few string searches.
// Matching itself is MatchSearchName (foundation/SearchMatch.h) over the kept forms.
// The session's members and departments are also remembered in their list order, with their forms,
// so that a keystroke walks the lists once without looking any record up; a record that is not where
// it was, or whose name has changed, is looked up and the order learnt again.
// Making the forms of a whole company takes longer than a keystroke may, so they are made on a worker
// as soon as the organisation is known (PrepareOrganisation) and taken over by the next search.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "contacts/SearchQuery.h"
#include "foundation/CSearchResult.h"
#include "foundation/SearchMatch.h"

struct st_ContactBook;
class COrgMemData;

class CPinyinNameCache {
public:
    static CPinyinNameCache& Instance();

    CPinyinNameCache() = default;
    ~CPinyinNameCache();
    CPinyinNameCache(const CPinyinNameCache&) = delete;
    CPinyinNameCache& operator=(const CPinyinNameCache&) = delete;

    // UI thread: makes the forms of the organisation's members and departments on the worker, from a
    // copy of their names taken now; the next search takes them over once they are made (the first
    // search after a change waits for them rather than make them a second time). A call while the
    // worker is busy replaces the copy it has not started on, so the worker makes only the latest.
    void PrepareOrganisation(const CSessionData& session);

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
        DropPrepared();
        m_members.clear();
        m_membersOf = nullptr;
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
    struct Form {
        std::wstring name;
        CSearchNameForm forms;
        CharSet formChars;  // of the initials and the full pinyin
    };
    // A record of a session list at its place in the list, with its kept forms. A keystroke walks the
    // places in order: what it reads of every record (the name the forms were made from, the
    // characters of the forms) stands in the place or in the order's names side by side, so the forms
    // themselves are visited only for a name that may match.
    struct Placed {
        const void* record;
        const Form* form;
        uint32_t nameStart;  // in Order::texts: the name, its initials, then its pinyin
        uint32_t nameLength;
        uint32_t initialsLength;
        uint32_t pinyinLength;
        CharSet formChars;
    };
    struct Order {
        std::vector<Placed> places;
        std::wstring texts;
        void clear() {
            places.clear();
            texts.clear();
        }
        bool empty() const { return places.empty(); }
        void Learn(size_t index, const void* record, const Form& form);
    };
    // A place as a keystroke reads it: the texts from the order's side-by-side copy or from the forms.
    struct Found {
        const Form* form;
        const wchar_t* initials;
        size_t initialsLength;
        const wchar_t* pinyin;
        size_t pinyinLength;
        CharSet formChars;
    };
    const Form& FormOf(const void* record, const std::wstring& name);
    // The record at `index` of a session list with its forms, learning the place when it is new.
    // The pointers hold until the next call.
    Found FormAt(Order& order, size_t index, const void* record, const std::wstring& name);
    static Form MakeForm(const std::wstring& name);

    // What the worker makes: the forms by record and the places of both lists, as the search keeps them
    // (the places point into the forms, whose nodes stay put when the whole table changes hands).
    struct Prepared {
        std::unordered_map<const void*, Form> recordForms;
        Order memberOrder;
        Order departmentOrder;
    };
    // The names of both lists in list order, copied on the UI thread: one text and where each stands.
    struct NamesCopy {
        struct Entry {
            const void* record;  // a key only: the worker never reads the record
            size_t start;
            size_t length;
        };
        std::wstring text;
        std::vector<Entry> members;
        std::vector<Entry> departments;
    };
    static std::unique_ptr<Prepared> MakePrepared(const NamesCopy& names);
    void WorkerLoop();
    // Takes over what the worker made, first waiting for it when the worker is making the forms the
    // search has none of yet.
    void TakePrepared();
    // Forgets made and wanted forms (the worker finishes what it is on and its result is dropped).
    void DropPrepared();

    std::thread m_worker;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_made;
    // Under m_lock: the copy to make forms from next, what was made and not yet taken, what the UI
    // thread handed back to be freed, whether the worker is on a copy and is to stop.
    std::unique_ptr<NamesCopy> m_wanted;
    std::unique_ptr<Prepared> m_ready;
    std::unique_ptr<Prepared> m_discard;
    bool m_busy = false;
    bool m_stop = false;
    uint64_t m_generation = 0;  // bumped by every drop: a result of an older one is thrown away
    // UI thread: a copy was handed to the worker whose result has not been taken over yet.
    bool m_awaiting = false;

    std::unordered_map<std::wstring, Form> m_forms;
    std::unordered_map<const void*, Form> m_recordForms;
    Order m_memberOrder;
    Order m_departmentOrder;
    // The session's members in list order, while its list has that revision: made as the organisation
    // is prepared, so the first keystroke does not walk the list's nodes.
    const std::vector<const COrgMemData*>& MembersOf(const CSessionData& session);
    std::vector<const COrgMemData*> m_members;
    const CSessionData* m_membersOf = nullptr;
    uint64_t m_membersRevision = 0;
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
