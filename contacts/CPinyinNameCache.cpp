#include "contacts/CPinyinNameCache.h"

#include "recordstore/RecordTypes.h"

#include "foundation/Pinyin.h"
#include "foundation/TextConvert.h"

#include <algorithm>
#include <cwchar>
#include <optional>

#include "core/session/CSessionData.h"

namespace {
// Names are kept until there are this many; then the cache starts again (a company's worth fits).
constexpr size_t kMaxForms = 200000;
// The names an order keeps side by side, in characters (a company's names are far fewer).
constexpr size_t kMaxOrderChars = size_t(1) << 24;
// How far ahead of the walk over the members their records, then their names, are fetched.
constexpr size_t kRecordsAhead = 48;
constexpr size_t kNamesAhead = 24;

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

CPinyinNameCache::~CPinyinNameCache() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void CPinyinNameCache::PrepareOrganisation(const CSessionData& session) {
    // The places count named records only, as the searches walk them.
    auto names = std::make_unique<NamesCopy>();
    auto copy = [&names](const void* record, const std::optional<std::wstring>& name,
                         std::vector<NamesCopy::Entry>& entries) {
        if (!name || name->empty())
            return;
        entries.push_back({record, names->text.size(), name->size()});
        names->text += *name;
    };
    const std::vector<const COrgMemData*>& members = MembersOf(session);
    names->members.reserve(members.size());
    for (const COrgMemData* member : members)
        copy(member, member->RealName, names->members);
    names->departments.reserve(session.GetDepartments().size());
    for (const COrgDepData* department : session.GetDepartments())
        copy(department, department->Name, names->departments);
    std::unique_ptr<NamesCopy> superseded;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        superseded = std::move(m_wanted);
        m_wanted = std::move(names);
        if (!m_worker.joinable())
            m_worker = std::thread(&CPinyinNameCache::WorkerLoop, this);
    }
    m_wake.notify_one();
    m_awaiting = true;
}

std::unique_ptr<CPinyinNameCache::Prepared> CPinyinNameCache::MakePrepared(const NamesCopy& names) {
    auto made = std::make_unique<Prepared>();
    made->recordForms.reserve(names.members.size() + names.departments.size());
    auto place = [&](const std::vector<NamesCopy::Entry>& entries, Order& order) {
        order.places.reserve(entries.size());
        order.texts.reserve(names.text.size() * 3);
        for (const NamesCopy::Entry& entry : entries) {
            Form& form = made->recordForms[entry.record];
            form = MakeForm(names.text.substr(entry.start, entry.length));
            order.Learn(order.places.size(), entry.record, form);
        }
    };
    place(names.members, made->memberOrder);
    place(names.departments, made->departmentOrder);
    return made;
}

void CPinyinNameCache::WorkerLoop() {
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_wake.wait(hold, [this] { return m_stop || m_wanted || m_discard; });
        if (m_stop)
            return;
        std::unique_ptr<Prepared> discard = std::move(m_discard);
        std::unique_ptr<NamesCopy> names = std::move(m_wanted);
        const uint64_t generation = m_generation;
        m_busy = names != nullptr;
        hold.unlock();
        // Freeing a company's forms takes as long as a keystroke: here, not on the UI thread.
        discard.reset();
        std::unique_ptr<Prepared> made = names ? MakePrepared(*names) : nullptr;
        names.reset();
        hold.lock();
        m_busy = false;
        if (made && generation == m_generation)
            std::swap(made, m_ready);  // an older result not taken yet is freed below instead
        hold.unlock();
        m_made.notify_all();
        made.reset();
        hold.lock();
    }
}

void CPinyinNameCache::TakePrepared() {
    if (!m_awaiting)
        return;
    std::unique_ptr<Prepared> ready;
    {
        std::unique_lock<std::mutex> hold(m_lock);
        // With the forms of an earlier organisation in hand the search goes on with them (a changed
        // name is made when met); without any, making them here would only repeat the worker's work.
        if (m_memberOrder.empty() && m_departmentOrder.empty())
            m_made.wait(hold, [this] { return m_ready || (!m_busy && !m_wanted); });
        ready = std::move(m_ready);
        m_awaiting = m_busy || m_wanted;
    }
    if (!ready)
        return;
    m_recordForms.swap(ready->recordForms);
    std::swap(m_memberOrder, ready->memberOrder);
    std::swap(m_departmentOrder, ready->departmentOrder);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_discard)
            m_discard = std::move(ready);
    }
    m_wake.notify_one();
}

void CPinyinNameCache::DropPrepared() {
    std::unique_ptr<Prepared> stale;
    std::unique_ptr<NamesCopy> wanted;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        ++m_generation;
        wanted = std::move(m_wanted);
        stale = std::move(m_ready);
    }
    m_awaiting = false;
}

CPinyinNameCache::Form CPinyinNameCache::MakeForm(const std::wstring& name) {
    Form form{name, MakeSearchNameForm(name), CharSet()};
    for (const std::wstring* text : {&form.forms.initials, &form.forms.pinyin})
        for (wchar_t c : *text)
            form.formChars.Add(c);
    return form;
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

void CPinyinNameCache::Order::Learn(size_t index, const void* record, const Form& form) {
    const CSearchNameForm& forms = form.forms;
    const size_t length = form.name.size() + forms.initials.size() + forms.pinyin.size();
    // A name learnt again is added at the end; the text starts again before it grows without bound.
    if (texts.size() + length > kMaxOrderChars) {
        clear();
        if (index > 0)
            return;
    }
    if (index > places.size())
        return;
    places.resize(std::max(places.size(), index + 1));
    places[index] = Placed{record,
                           &form,
                           uint32_t(texts.size()),
                           uint32_t(form.name.size()),
                           uint32_t(forms.initials.size()),
                           uint32_t(forms.pinyin.size()),
                           form.formChars};
    texts += form.name;
    texts += forms.initials;
    texts += forms.pinyin;
}

CPinyinNameCache::Found CPinyinNameCache::FormAt(Order& order, size_t index, const void* record,
                                                 const std::wstring& name) {
    if (index < order.places.size()) {
        const Placed& place = order.places[index];
        const wchar_t* text = order.texts.data() + place.nameStart;
        if (place.record == record && place.nameLength == name.size() &&
            std::wmemcmp(text, name.data(), name.size()) == 0) {
            const wchar_t* initials = text + place.nameLength;
            return Found{place.form,           initials,
                         place.initialsLength, initials + place.initialsLength,
                         place.pinyinLength,   place.formChars};
        }
    }
    const Form& form = FormOf(record, name);
    // FormOf may have started the cache again, and the places with it.
    order.Learn(index, record, form);
    return Found{&form,
                 form.forms.initials.data(),
                 form.forms.initials.size(),
                 form.forms.pinyin.data(),
                 form.forms.pinyin.size(),
                 form.formChars};
}

bool CPinyinNameCache::Match(const void* record, const std::wstring& name, const std::wstring& query,
                             CSearchResult& hit) {
    if (name.empty()) {
        return false;
    }
    if (record)
        TakePrepared();
    return MatchSearchName(name, FormOf(record, name).forms, query, hit);
}

const std::vector<const COrgMemData*>& CPinyinNameCache::MembersOf(const CSessionData& session) {
    // Kept in one array while the list stays as it is: walking the list's nodes waits on each one in
    // turn, the array lets the records be asked for ahead.
    if (m_membersOf != &session || m_membersRevision != session.GetMemberListRevision()) {
        m_members.clear();
        m_members.reserve(session.GetMembers().size());
        for (const COrgMemData* member : session.GetMembers())
            m_members.push_back(member);
        m_membersOf = &session;
        m_membersRevision = session.GetMemberListRevision();
    }
    return m_members;
}

void CPinyinNameCache::SearchOrgMembers(const CSessionData& session, const std::wstring& query,
                                        search_query::Hits& results, bool withAccounts) {
    TakePrepared();
    std::wstring needle = query;
    for (wchar_t& c : needle) {
        c = FoldAscii(c);
    }
    const std::vector<const COrgMemData*>& members = MembersOf(session);
    std::vector<int> byAccount;
    if (withAccounts) {
        byAccount.reserve(members.size());  // one letter can be in every account
    }
    const std::wstring lowerQuery = LowerAscii(query);
    CharSet lowered;
    for (wchar_t c : lowerQuery)
        lowered.Add(c);
    size_t index = 0;
    CSearchResult hit;
    const size_t count = members.size();
    for (size_t at = 0; at < count; ++at) {
        // The records lie all over the heap and a keystroke reads every one: asking for those a few
        // steps ahead, and a little later for their names and accounts, keeps the walk from waiting.
        if (at + kRecordsAhead < count)
            __builtin_prefetch(members[at + kRecordsAhead]);
        if (at + kNamesAhead < count) {
            const COrgMemData* soon = members[at + kNamesAhead];
            if (soon->RealName)
                __builtin_prefetch(soon->RealName->data());
            if (withAccounts && soon->UserName)
                __builtin_prefetch(soon->UserName->data());
        }
        const COrgMemData* member = members[at];
        const std::wstring* name = member->RealName ? &*member->RealName : nullptr;
        if (name && !name->empty()) {
            const size_t place = index++;
            // The name as typed needs no forms: they are looked at only when it does not hold the query.
            const size_t plain = FindNamePart(name->data(), name->size(), query);
            if (plain != std::wstring::npos) {
                results.AddRecord(member->MemId, CSearchResult::kOrgMember, int(plain), query.size());
                continue;
            }
            const Found found = FormAt(m_memberOrder, place, member, *name);
            if (found.formChars.Holds(lowered) &&
                MatchSearchNameForms(*name, found.initials, found.initialsLength, found.pinyin,
                                     found.pinyinLength, found.form->forms.chars, lowerQuery, hit)) {
                results.AddRecord(member->MemId, CSearchResult::kOrgMember, hit.Position,
                                  hit.MatchedText.size());
                continue;
            }
        }
        if (withAccounts && !needle.empty() && member->UserName &&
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
    TakePrepared();
    size_t index = 0;
    CSearchResult hit;
    for (const COrgDepData* department : session.GetDepartments()) {
        if (!department->Name || department->Name->empty()) {
            continue;
        }
        const std::wstring& name = *department->Name;
        if (MatchSearchName(name, FormAt(m_departmentOrder, index++, department, name).form->forms, query,
                            hit)) {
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
            chars.forms = place.form.formChars;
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
