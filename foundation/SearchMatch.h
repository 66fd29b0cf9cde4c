// The three-step name match of the search box: plain substring, then the initials of the
// ideographs, then the full pinyin from a syllable start.
#pragma once

#include <string>
#include <vector>

#include "foundation/CSearchResult.h"

// The pinyin forms of a name; they do not depend on the query, so a caller that matches one name
// against many queries can make them once.
struct CSearchNameForm {
    std::wstring initials;
    std::wstring pinyin;  // lower case
    struct Char {
        int start;  // offset of its syllable in the pinyin
        int index;  // position in the name
        std::wstring text;
    };
    std::vector<Char> chars;
};

CSearchNameForm MakeSearchNameForm(const std::wstring& name);

// Where `part` first stands in the text from `from` on, or npos. Names and their forms are a few
// characters long and a search walks many thousands of them: a plain loop finds a part sooner than
// the library's search, whose set-up costs more than such a text.
size_t FindNamePart(const wchar_t* text, size_t length, const std::wstring& part, size_t from = 0);

// Matches one name; fills position and matched text of `hit` and returns true on a match.
bool MatchSearchName(const std::wstring& name, const std::wstring& query, CSearchResult& hit);
// The same with the name's forms already made.
bool MatchSearchName(const std::wstring& name, const CSearchNameForm& form, const std::wstring& query,
                     CSearchResult& hit);
// The same with the query's lower-case form made once by the caller (LowerAscii), for a caller that
// matches many names against one query.
bool MatchSearchName(const std::wstring& name, const CSearchNameForm& form, const std::wstring& query,
                     const std::wstring& lowerQuery, CSearchResult& hit);
// The match's second and third steps alone (initials, then full pinyin), for a caller that has looked
// for the query in the name itself already.
bool MatchSearchNameForms(const std::wstring& name, const CSearchNameForm& form,
                          const std::wstring& lowerQuery, CSearchResult& hit);
// The same over copies of the initials and the pinyin kept elsewhere; the characters are read only for
// a pinyin match.
bool MatchSearchNameForms(const std::wstring& name, const wchar_t* initials, size_t initialsLength,
                          const wchar_t* pinyin, size_t pinyinLength,
                          const std::vector<CSearchNameForm::Char>& chars, const std::wstring& lowerQuery,
                          CSearchResult& hit);
