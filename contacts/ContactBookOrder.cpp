/*
 * Works in two dependent passes: Sort stores a key in each entry and orders the list, then Rows
 * walks the list and puts in a header wherever the stored key changes. Rows computes no keys
 * itself, so it needs a list that Sort has just ordered; otherwise a letter could get several
 * headers.
 */
#include "contacts/ContactBookOrder.h"

#include <cwctype>

#include "foundation/Pinyin.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordTypes.h"

std::wstring ContactBookOrder::SortKey(const std::string& nameUtf8) {
    std::wstring name;
    if (!Utf8ToWide(nameUtf8.c_str(), name) || name.empty())
        return std::wstring();
    const wchar_t first[2] = {name[0], L'\0'};
    std::wstring key = ToPinyinInitials(first);
    for (wchar_t& c : key) {
        // Only ASCII letters are folded, so "A" and "a" share a header and other characters keep
        // their form.
        if (c < 0x80)
            c = static_cast<wchar_t>(towlower(c));
    }
    return key;
}

void ContactBookOrder::Sort(std::list<st_ContactBook*>& entries) {
    for (st_ContactBook* entry : entries)
        entry->SortKey = SortKey(entry->ContName);
    entries.sort([](const st_ContactBook* a, const st_ContactBook* b) {
        const int order = a->SortKey.compare(b->SortKey);
        return order != 0 ? order < 0 : a->Id < b->Id;
    });
}

std::vector<ContactBookOrder::Row> ContactBookOrder::Rows(const std::list<st_ContactBook*>& entries) {
    std::vector<Row> rows;
    rows.reserve(entries.size() + 27);
    // Null until the first entry, so that even an empty key gets its header.
    const std::wstring* lastKey = nullptr;
    for (const st_ContactBook* entry : entries) {
        if (lastKey == nullptr || *lastKey != entry->SortKey) {
            Row header;
            header.header = true;
            header.key = entry->SortKey;
            rows.push_back(std::move(header));
        }
        lastKey = &entry->SortKey;
        Row row;
        row.entry = entry;
        rows.push_back(std::move(row));
    }
    return rows;
}
