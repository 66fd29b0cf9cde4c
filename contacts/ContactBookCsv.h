// Reading the address book's comma-separated import file: the first line is a header and skipped;
// each further record gives a name, an e-mail address and a mobile number (further fields ignored).
// Fields may be quoted as spreadsheet programs write them, with commas and line breaks inside. A file
// with a byte order mark is read in the form it names (UTF-8, UTF-16 of either byte order); without
// one it is UTF-8, else GBK, the other text form such files come in; a file that is neither is not
// read at all. Records already in the book, or twice in the file, are imported once.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

struct st_ContactBook;

class ContactBookCsv {
public:
    static constexpr size_t kMaxFileBytes = 1048576;
    // Longer than this a field is no name, address or number; its record is left out.
    static constexpr size_t kMaxFieldBytes = 1024;

    struct Entry {
        std::string name;
        std::string email;
        std::string phone;
    };
    struct Result {
        std::vector<Entry> entries;
        size_t skipped = 0;  // records left out: empty, over-long or already present
        bool unknownEncoding = false;  // the file is in no text form read here: nothing was read
    };

    // The identity of an entry for "already present": its three texts.
    static std::string EntryKey(const std::string& name, const std::string& email, const std::string& phone);
    // `present` holds EntryKey of the entries already in the book; it gains the new ones.
    static Result Parse(const std::string& bytes, std::unordered_set<std::string>& present);
    // UTF-8 text of the file bytes; false for bytes in no text form read here.
    static bool ToUtf8(const std::string& bytes, std::string& text);
    static bool IsUtf8(const std::string& bytes);
};
