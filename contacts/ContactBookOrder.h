// The order of the address book: entries grouped under the initial letter of their names (an
// ideograph by the initial of its pinyin), equal letters by ascending id, and the rows that show them:
// a letter header before the first entry of each letter.
#pragma once

#include <list>
#include <string>
#include <vector>

struct st_ContactBook;

class ContactBookOrder {
public:
    struct Row {
        bool header = false;
        std::wstring key;                       // header: the letter it shows (as stored, lower case)
        const st_ContactBook* entry = nullptr;  // entry rows
    };

    // The first character of the name, as a lower-case pinyin initial; empty for an empty name.
    static std::wstring SortKey(const std::string& nameUtf8);
    // Fills every entry's sort key and sorts by key, then by id.
    static void Sort(std::list<st_ContactBook*>& entries);
    static std::vector<Row> Rows(const std::list<st_ContactBook*>& entries);
};
