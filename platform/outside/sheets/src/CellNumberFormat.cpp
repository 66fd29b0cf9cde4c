/*
 * Decides whether a cell's number format shows a date or time, and writes a serial number in that
 * format. Tokenize does the groundwork for both: the constructor looks for date and time tokens,
 * and Render walks the same tokens to build the text. Render first rounds the serial to the
 * smallest unit the format shows, then splits it into days and time of day, so that all fields
 * agree. It returns an empty text for a serial it cannot show, which leaves the choice to the
 * caller.
 */
#include "CellNumberFormat.h"

#include <cwctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "win32/utf8.h"

namespace sheets {

namespace {

// The largest serial a sheet can show as a date: 9999-12-31.
constexpr double kLastSerial = 2958466.0;
// Days from 1899-12-30 (serial 0 of the leap-year-bug calendar past February 1900) to 1970-01-01.
constexpr int64_t kSerialToUnixDays = 25569;
// A 1904 workbook's serial 0 is serial 1462 of the 1900 calendar.
constexpr double kDays1904 = 1462.0;
// Longer runs of zeros are shown as three digits.
constexpr int kMaxFractionDigits = 3;

enum class Kind {
    Literal,
    Year,
    Month,
    Minute,
    Day,
    Hour,
    Second,
    Fraction,
    AmPm,
    ElapsedHours,
    ElapsedMinutes,
    ElapsedSeconds
};

struct Token {
    Kind kind;
    size_t width;       // letters in the run, digits of a fraction
    std::wstring text;  // a literal; the AM/PM form
};

// Only code is lowered for the comparison, so wanted has to be in lower case.
bool Starts(const std::wstring& code, size_t at, const wchar_t* wanted) {
    const size_t n = std::wcslen(wanted);
    if (at + n > code.size())
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::towlower(code[at + i]) != wanted[i])
            return false;
    return true;
}

size_t RunOf(const std::wstring& code, size_t at) {
    const wchar_t letter = std::towlower(code[at]);
    size_t end = at;
    while (end < code.size() && std::towlower(code[end]) == letter)
        ++end;
    return end - at;
}

void AddLiteral(std::vector<Token>& tokens, const std::wstring& text) {
    if (!tokens.empty() && tokens.back().kind == Kind::Literal)
        tokens.back().text += text;
    else
        tokens.push_back(Token{Kind::Literal, 0, text});
}

// The first section of the code as tokens; minutes are told from months afterwards.
std::vector<Token> Tokenize(const std::wstring& code) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < code.size()) {
        const wchar_t c = code[i];
        const wchar_t lower = std::towlower(c);
        if (c == L';')
            break;
        if (c == L'"') {
            // A quote that is never closed runs to the end of the code. Taking the quoted text
            // whole also keeps a ';' inside it from ending the section.
            const size_t end = code.find(L'"', i + 1);
            AddLiteral(tokens, code.substr(i + 1, (end == std::string::npos ? code.size() : end) - i - 1));
            i = end == std::string::npos ? code.size() : end + 1;
        } else if (c == L'\\' && i + 1 < code.size()) {
            AddLiteral(tokens, code.substr(i + 1, 1));
            i += 2;
        } else if (c == L'_' && i + 1 < code.size()) {
            AddLiteral(tokens, L" ");
            i += 2;
        } else if (c == L'*' && i + 1 < code.size()) {
            i += 2;
        } else if (c == L'[') {
            const size_t end = code.find(L']', i);
            const std::wstring inside =
                code.substr(i + 1, (end == std::string::npos ? code.size() : end) - i - 1);
            i = end == std::string::npos ? code.size() : end + 1;
            const wchar_t first = inside.empty() ? L'\0' : std::towlower(inside[0]);
            // The brackets have to hold one letter repeated, as in [h] or [mm]. In [Red] the run
            // is 1 of 3 characters, so it shows nothing.
            if (!inside.empty() && RunOf(inside, 0) == inside.size() &&
                (first == L'h' || first == L'm' || first == L's')) {
                tokens.push_back(Token{first == L'h'   ? Kind::ElapsedHours
                                       : first == L'm' ? Kind::ElapsedMinutes
                                                       : Kind::ElapsedSeconds,
                                       inside.size(),
                                       {}});
            } else if (!inside.empty() && inside[0] == L'$') {
                // A locale tag may carry a currency or text before its '-'.
                const size_t dash = inside.find(L'-');
                // [$¥-804] has its dash at 2 and gives "¥"; [$-804] has it at 1 and gives an empty
                // text.
                AddLiteral(tokens,
                           inside.substr(1, dash == std::wstring::npos ? std::wstring::npos : dash - 1));
            }
            // colours, conditions and other tags show nothing
        } else if (Starts(code, i, L"am/pm")) {
            // Tested before the single letters, since the m in it would otherwise be read as a
            // month.
            tokens.push_back(Token{Kind::AmPm, 0, L"AM/PM"});
            i += 5;
        } else if (Starts(code, i, L"a/p")) {
            tokens.push_back(Token{Kind::AmPm, 0, L"A/P"});
            i += 3;
        } else if (code.compare(i, 5, L"上午/下午") == 0) {
            tokens.push_back(Token{Kind::AmPm, 0, L"上午/下午"});
            i += 5;
        } else if (lower == L'y' || lower == L'm' || lower == L'd' || lower == L'h' || lower == L's') {
            const size_t run = RunOf(code, i);
            const Kind kind = lower == L'y'   ? Kind::Year
                              : lower == L'm' ? Kind::Month
                              : lower == L'd' ? Kind::Day
                              : lower == L'h' ? Kind::Hour
                                              : Kind::Second;
            tokens.push_back(Token{kind, run, {}});
            i += run;
        } else if (c == L'.' && !tokens.empty() &&
                   (tokens.back().kind == Kind::Second || tokens.back().kind == Kind::ElapsedSeconds) &&
                   i + 1 < code.size() && code[i + 1] == L'0') {
            // Zeros are a fraction only straight after seconds: in ss.00 the width is 2.
            // Elsewhere, as in 0.00, the dot and zeros are literals, so a plain number format
            // yields no time token.
            size_t end = i + 1;
            while (end < code.size() && code[end] == L'0')
                ++end;
            tokens.push_back(Token{Kind::Fraction, end - i - 1, {}});
            i = end;
        } else {
            AddLiteral(tokens, code.substr(i, 1));
            ++i;
        }
    }
    // A short m run next to hours or seconds stands for minutes.
    for (size_t t = 0; t < tokens.size(); ++t) {
        // The nearest token that is not a literal decides, on either side. In yyyy/m/d h:mm the
        // first m lies between a year and a day and stays a month, while mm follows an hour and
        // becomes minutes. In mm:ss nothing comes before, and the seconds after it decide. A run
        // of three or more is a month name.
        if (tokens[t].kind != Kind::Month || tokens[t].width > 2)
            continue;
        bool minutes = false;
        for (size_t back = t; back-- > 0;) {
            if (tokens[back].kind == Kind::Literal)
                continue;
            minutes = tokens[back].kind == Kind::Hour || tokens[back].kind == Kind::ElapsedHours;
            break;
        }
        for (size_t ahead = t + 1; !minutes && ahead < tokens.size(); ++ahead) {
            if (tokens[ahead].kind == Kind::Literal)
                continue;
            minutes = tokens[ahead].kind == Kind::Second || tokens[ahead].kind == Kind::ElapsedSeconds;
            break;
        }
        if (minutes)
            tokens[t].kind = Kind::Minute;
    }
    return tokens;
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

// Days since 1970-01-01 to the proleptic Gregorian date.
Civil CivilFromDays(int64_t z) {
    // Moves day 0 to 1 March of year 0, so that a leap day falls at the end of a counted year.
    // 146097 is the number of days in 400 years. For z = 0: era 4, doe 135080, yoe 369, doy 306,
    // mp 10, which gives day 1, month 1 and year 1600 + 369 + 1 = 1970.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return Civil{era * 400 + yoe + (month <= 2 ? 1 : 0), month, day};
}

// The sheet's own calendar keeps 29 February 1900 (serial 60) and calls serial 0 "January 0".
Civil CivilFromSerialDays(int64_t days) {
    if (days == 0)
        return Civil{1900, 1, 0};
    if (days == 60)
        return Civil{1900, 2, 29};
    return CivilFromDays(days < 60 ? days - kSerialToUnixDays - 1 : days - kSerialToUnixDays);
}

std::wstring Padded(int64_t value, size_t width) {
    std::wstring text = std::to_wstring(value);
    while (text.size() < width)
        text.insert(text.begin(), L'0');
    return text;
}

const wchar_t* const kMonths[] = {L"January",   L"February", L"March",    L"April",
                                  L"May",       L"June",     L"July",     L"August",
                                  L"September", L"October",  L"November", L"December"};
const wchar_t* const kWeekdays[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                    L"Thursday", L"Friday", L"Saturday"};

std::wstring Name(const wchar_t* full, size_t width) {
    const std::wstring name = full;
    // For January, width 3 gives "Jan", width 5 gives "J", and other widths give the full name.
    return width == 3 ? name.substr(0, 3) : width == 5 ? name.substr(0, 1) : name;
}

}  // namespace

CellNumberFormat::CellNumberFormat(const std::string& code) : m_code(win32::Utf8ToWideText(code)) {
    // An AM/PM mark or a fraction alone does not make a date format. Quoted letters are literals,
    // so the d in 0" days" does not count.
    for (const Token& token : Tokenize(m_code))
        if (token.kind != Kind::Literal && token.kind != Kind::Fraction && token.kind != Kind::AmPm)
            m_dateTime = true;
}

CellNumberFormat CellNumberFormat::BuiltIn(int id) {
    // The built-in codes as a Chinese-language sheet program shows them.
    static const struct {
        int id;
        // The constructor converts this from UTF-8, so the Chinese literals have to be compiled as
        // UTF-8.
        const char* code;
    } kBuiltIn[] = {
        {14, "yyyy/m/d"},
        {15, "d-mmm-yy"},
        {16, "d-mmm"},
        {17, "mmm-yy"},
        {18, "h:mm AM/PM"},
        {19, "h:mm:ss AM/PM"},
        {20, "h:mm"},
        {21, "h:mm:ss"},
        {22, "yyyy/m/d h:mm"},
        {27, "yyyy\"年\"m\"月\""},
        {28, "m\"月\"d\"日\""},
        {29, "m\"月\"d\"日\""},
        {30, "m-d-yy"},
        {31, "yyyy\"年\"m\"月\"d\"日\""},
        {32, "h\"时\"mm\"分\""},
        {33, "h\"时\"mm\"分\"ss\"秒\""},
        {34, "上午/下午h\"时\"mm\"分\""},
        {35, "上午/下午h\"时\"mm\"分\"ss\"秒\""},
        {36, "yyyy\"年\"m\"月\""},
        {45, "mm:ss"},
        {46, "[h]:mm:ss"},
        {47, "mm:ss.0"},
        {50, "yyyy\"年\"m\"月\""},
        {51, "m\"月\"d\"日\""},
        {52, "yyyy\"年\"m\"月\""},
        {53, "m\"月\"d\"日\""},
        {54, "m\"月\"d\"日\""},
        {55, "上午/下午h\"时\"mm\"分\""},
        {56, "上午/下午h\"时\"mm\"分\"ss\"秒\""},
        {57, "yyyy\"年\"m\"月\""},
        {58, "m\"月\"d\"日\""},
    };
    for (const auto& entry : kBuiltIn)
        if (entry.id == id)
            return CellNumberFormat(entry.code);
    return CellNumberFormat();
}

std::wstring CellNumberFormat::Render(double serial, bool date1904) const {
    if (date1904)
        serial += kDays1904;
    // The test follows the 1904 shift, so the limits apply to the 1900 calendar. It also refuses
    // infinities and NaN, which llround could not convert.
    if (!std::isfinite(serial) || serial < 0 || serial >= kLastSerial)
        return std::wstring();
    const std::vector<Token> tokens = Tokenize(m_code);
    size_t fraction = 0;
    bool twelveHours = false;
    for (const Token& token : tokens) {
        if (token.kind == Kind::Fraction)
            fraction = std::min<size_t>(token.width, kMaxFractionDigits);
        // Found in a pass of its own, because the mark may stand after the hour it affects, as in
        // h:mm AM/PM.
        twelveHours = twelveHours || token.kind == Kind::AmPm;
    }
    int64_t perSecond = 1;
    for (size_t i = 0; i < fraction; ++i)
        perSecond *= 10;
    // Rounded once, so that 23:59:59.6 shown to the second moves on to the next day.
    const int64_t units = std::llround(serial * 86400.0 * static_cast<double>(perSecond));
    // With mm:ss.0, a serial of 0.0007 is 60.48 seconds, or 605 tenths when rounded. That gives
    // day 0, 60 whole seconds and a remainder of 5, shown as 01:00.5.
    const int64_t days = units / (86400 * perSecond);
    const int64_t inDay = units % (86400 * perSecond);
    const int64_t seconds = inDay / perSecond;
    const int hour = static_cast<int>(seconds / 3600);
    const int minute = static_cast<int>(seconds / 60 % 60);
    const int second = static_cast<int>(seconds % 60);
    const Civil date = CivilFromSerialDays(days);
    std::wstring out;
    for (const Token& token : tokens) {
        switch (token.kind) {
            case Kind::Literal:
                out += token.text;
                break;
            case Kind::Year:
                // One or two letters show the last two digits, more show four.
                out += token.width <= 2 ? Padded(date.year % 100, 2) : Padded(date.year, 4);
                break;
            case Kind::Month:
                out += token.width <= 2 ? Padded(date.month, token.width)
                                        : Name(kMonths[date.month - 1], token.width);
                break;
            case Kind::Day:
                // Serial 1 counts as a Sunday, so (1 + 6) % 7 is 0. Widths above 4 are passed as
                // 4, because Name would cut a width of 5 to one letter, which is meant for months.
                out += token.width <= 2 ? Padded(date.day, token.width)
                                        : Name(kWeekdays[(days + 6) % 7], token.width >= 4 ? 4 : 3);
                break;
            case Kind::Hour:
                // On the twelve-hour clock both 0 and 12 read as 12, and 13 as 1.
                out += Padded(twelveHours ? (hour % 12 == 0 ? 12 : hour % 12) : hour,
                              std::min<size_t>(token.width, 2));
                break;
            case Kind::Minute:
                out += Padded(minute, std::min<size_t>(token.width, 2));
                break;
            case Kind::Second:
                out += Padded(second, std::min<size_t>(token.width, 2));
                break;
            case Kind::Fraction:
                out += L"." + Padded(inDay % perSecond, fraction);
                break;
            case Kind::AmPm:
                out += token.text == L"AM/PM" ? (hour < 12 ? L"AM" : L"PM")
                       : token.text == L"A/P" ? (hour < 12 ? L"A" : L"P")
                                              : (hour < 12 ? L"上午" : L"下午");
                break;
            case Kind::ElapsedHours:
                // Whole days are counted in, so 1.25 shows 1 * 24 + 6 = 30 under [h], 1800 under
                // [m] and 108000 under [s].
                out += Padded(days * 24 + hour, token.width);
                break;
            case Kind::ElapsedMinutes:
                out += Padded((days * 24 + hour) * 60 + minute, token.width);
                break;
            case Kind::ElapsedSeconds:
                out += Padded(days * 86400 + seconds, token.width);
                break;
        }
    }
    return out;
}

}  // namespace sheets
