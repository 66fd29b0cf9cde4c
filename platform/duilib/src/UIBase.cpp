// Strings, pointer containers and delegates.
#include "duilib/UIBase.h"

#include <algorithm>
#include <cwctype>

namespace DuiLib {

namespace {

// Turns a raw pointer into a string so that the callers below need no null check: null gives an
// empty string. A negative n takes everything up to the terminator; otherwise at most n characters
// are read, stopping early at a terminator, so L"abc" gives "ab" for n = 2 and "abc" for n = 5.
std::wstring FromPtr(LPCTSTR p, int n = -1) {
    if (!p)
        return std::wstring();
    if (n < 0)
        return std::wstring(p);
    size_t len = 0;
    while (len < size_t(n) && p[len])
        len++;
    return std::wstring(p, len);
}

// Compares character by character in lower case and returns -1, 0 or 1, with null counting as an
// empty string. When one string is the start of the other the shorter sorts first: "ab" against
// "ABC" gives -1.
int CompareNoCaseImpl(const std::wstring& a, LPCTSTR b) {
    const wchar_t* p = a.c_str();
    const wchar_t* q = b ? b : L"";
    while (*p && *q) {
        wint_t x = std::towlower(wint_t(*p)), y = std::towlower(wint_t(*q));
        if (x != y)
            return x < y ? -1 : 1;
        p++;
        q++;
    }
    if (*p)
        return 1;
    if (*q)
        return -1;
    return 0;
}

constexpr size_t kFormatStartChars = 256;

// Formats into a buffer that grows fourfold until the text fits: 256, 1024, 4096 characters and so
// on. The size check comes after a failed attempt, so the last try is made with 2^26 characters;
// after that the result is empty. A null format is empty too.
std::wstring VFormat(LPCTSTR fmt, va_list args) {
    if (!fmt)
        return std::wstring();
    std::vector<wchar_t> buf(kFormatStartChars);
    for (;;) {
        va_list copy;
        // vswprintf uses up the argument list it is given, so every attempt needs its own copy of
        // args.
        va_copy(copy, args);
        int n = vswprintf(buf.data(), buf.size(), fmt, copy);
        va_end(copy);
        if (n >= 0 && size_t(n) < buf.size())
            return std::wstring(buf.data(), size_t(n));
        // vswprintf gives -1 both for a short buffer and for a bad format; stop growing at some point.
        if (buf.size() > (size_t(1) << 24))
            return std::wstring();
        buf.resize(buf.size() * 4);
    }
}

}  // namespace

CDuiString::CDuiString() = default;
CDuiString::CDuiString(const wchar_t ch) : m_s(1, ch) {}
CDuiString::CDuiString(const CDuiString& src) = default;
CDuiString::CDuiString(LPCTSTR lpsz, int nLen) : m_s(FromPtr(lpsz, nLen)) {}
CDuiString::CDuiString(const std::wstring& s) : m_s(s) {}
CDuiString::~CDuiString() = default;

void CDuiString::Empty() {
    m_s.clear();
}
int CDuiString::GetLength() const {
    return int(m_s.size());
}
bool CDuiString::IsEmpty() const {
    return m_s.empty();
}
// An index outside the string gives the null character instead of failing, so a loop may run until
// it reads 0.
TCHAR CDuiString::GetAt(int nIndex) const {
    return nIndex >= 0 && nIndex < GetLength() ? m_s[size_t(nIndex)] : L'\0';
}
void CDuiString::Append(LPCTSTR pstr) {
    m_s += FromPtr(pstr);
}
void CDuiString::Assign(LPCTSTR pstr, int nLength) {
    m_s = FromPtr(pstr, nLength);
}
LPCTSTR CDuiString::GetData() const {
    return m_s.c_str();
}
// Only replaces an existing character; an index at or past the end is ignored and never lengthens
// the string.
void CDuiString::SetAt(int nIndex, TCHAR ch) {
    if (nIndex >= 0 && nIndex < GetLength())
        m_s[size_t(nIndex)] = ch;
}
CDuiString::operator LPCTSTR() const {
    return m_s.c_str();
}
TCHAR CDuiString::operator[](int nIndex) const {
    return GetAt(nIndex);
}
const CDuiString& CDuiString::operator=(const CDuiString& src) {
    m_s = src.m_s;
    return *this;
}
const CDuiString& CDuiString::operator=(const TCHAR ch) {
    m_s.assign(1, ch);
    return *this;
}
const CDuiString& CDuiString::operator=(LPCTSTR pstr) {
    // FromPtr makes a separate string before m_s changes, so pstr may point into this very string.
    m_s = FromPtr(pstr);
    return *this;
}
CDuiString CDuiString::operator+(const CDuiString& src) const {
    return CDuiString(m_s + src.m_s);
}
CDuiString CDuiString::operator+(LPCTSTR pstr) const {
    return CDuiString(m_s + FromPtr(pstr));
}
const CDuiString& CDuiString::operator+=(const CDuiString& src) {
    m_s += src.m_s;
    return *this;
}
const CDuiString& CDuiString::operator+=(LPCTSTR pstr) {
    m_s += FromPtr(pstr);
    return *this;
}
const CDuiString& CDuiString::operator+=(const TCHAR ch) {
    m_s += ch;
    return *this;
}
bool CDuiString::operator==(LPCTSTR str) const {
    // All six operators go through Compare, so they are case-sensitive and a null pointer equals
    // an empty string.
    return Compare(str) == 0;
}
bool CDuiString::operator!=(LPCTSTR str) const {
    return Compare(str) != 0;
}
bool CDuiString::operator<=(LPCTSTR str) const {
    return Compare(str) <= 0;
}
bool CDuiString::operator<(LPCTSTR str) const {
    return Compare(str) < 0;
}
bool CDuiString::operator>=(LPCTSTR str) const {
    return Compare(str) >= 0;
}
bool CDuiString::operator>(LPCTSTR str) const {
    return Compare(str) > 0;
}
int CDuiString::Compare(LPCTSTR pstr) const {
    int r = m_s.compare(FromPtr(pstr));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
int CDuiString::CompareNoCase(LPCTSTR pstr) const {
    return CompareNoCaseImpl(m_s, pstr);
}
void CDuiString::MakeUpper() {
    for (auto& c : m_s)
        c = wchar_t(std::towupper(wint_t(c)));
}
void CDuiString::MakeLower() {
    for (auto& c : m_s)
        c = wchar_t(std::towlower(wint_t(c)));
}
CDuiString CDuiString::Left(int nLength) const {
    if (nLength < 0)
        nLength = 0;
    return CDuiString(m_s.substr(0, size_t(nLength)));
}
CDuiString CDuiString::Mid(int iPos, int nLength) const {
    if (iPos < 0)
        iPos = 0;
    // substr throws when the start lies past the end, so such a start is answered here with an
    // empty string. A count that is too large is cut by substr: Mid(3, 10) of "hello" gives "lo",
    // and a negative count also means up to the end.
    if (iPos >= GetLength())
        return CDuiString();
    if (nLength < 0)
        return CDuiString(m_s.substr(size_t(iPos)));
    return CDuiString(m_s.substr(size_t(iPos), size_t(nLength)));
}
CDuiString CDuiString::Right(int nLength) const {
    // Clamps the count to 0..length so the start below cannot go negative: Right(8) of a
    // five-character string gives n = 5 and returns all of it.
    int n = std::min(std::max(nLength, 0), GetLength());
    return CDuiString(m_s.substr(size_t(GetLength() - n)));
}
int CDuiString::Find(TCHAR ch, int iPos) const {
    // A start equal to the length is allowed; it finds nothing, except that an empty search text
    // matches there.
    if (iPos < 0 || iPos > GetLength())
        return -1;
    size_t p = m_s.find(ch, size_t(iPos));
    return p == std::wstring::npos ? -1 : int(p);
}
int CDuiString::Find(LPCTSTR pstr, int iPos) const {
    if (iPos < 0 || iPos > GetLength() || !pstr)
        return -1;
    size_t p = m_s.find(pstr, size_t(iPos));
    return p == std::wstring::npos ? -1 : int(p);
}
int CDuiString::ReverseFind(TCHAR ch) const {
    size_t p = m_s.rfind(ch);
    return p == std::wstring::npos ? -1 : int(p);
}
int CDuiString::Replace(LPCTSTR pstrFrom, LPCTSTR pstrTo) {
    // Both texts are copied first because they may point into m_s, which the loop rewrites.
    std::wstring from = FromPtr(pstrFrom), to = FromPtr(pstrTo);
    // An empty search text would match at every position and the loop would not end.
    if (from.empty())
        return 0;
    int count = 0;
    size_t pos = 0;
    while ((pos = m_s.find(from, pos)) != std::wstring::npos) {
        m_s.replace(pos, from.size(), to);
        // Continues behind the inserted text, so a replacement containing the search text is not
        // replaced again: "a" to "aa" turns "aba" into "aabaa" with a count of 2.
        pos += to.size();
        count++;
    }
    return count;
}
int CDuiString::Format(LPCTSTR pstrFormat, ...) {
    va_list args;
    va_start(args, pstrFormat);
    // The text is complete before m_s is assigned, so an argument may point to this string's own
    // characters. A failed format leaves the string empty and returns 0.
    m_s = VFormat(pstrFormat, args);
    va_end(args);
    return GetLength();
}
int CDuiString::SmallFormat(LPCTSTR pstrFormat, ...) {
    va_list args;
    va_start(args, pstrFormat);
    m_s = VFormat(pstrFormat, args);
    va_end(args);
    return GetLength();
}

CDuiString operator+(LPCTSTR lhs, const CDuiString& rhs) {
    return CDuiString(lhs) + rhs;
}

CStdPtrArray::CStdPtrArray(int iPreallocSize) {
    if (iPreallocSize > 0)
        m_items.reserve(size_t(iPreallocSize));
}
CStdPtrArray::CStdPtrArray(const CStdPtrArray& src) = default;
CStdPtrArray& CStdPtrArray::operator=(const CStdPtrArray& src) = default;
CStdPtrArray::~CStdPtrArray() = default;
void CStdPtrArray::Empty() {
    m_items.clear();
}
// Does not keep the old items: afterwards the array holds iSize null pointers, or none for a
// negative size.
void CStdPtrArray::Resize(int iSize) {
    m_items.assign(size_t(std::max(iSize, 0)), nullptr);
}
bool CStdPtrArray::IsEmpty() const {
    return m_items.empty();
}
// Compares the pointers themselves, not what they point to, and gives the first index when one was
// added twice.
int CStdPtrArray::Find(LPVOID iIndex) const {
    auto it = std::find(m_items.begin(), m_items.end(), iIndex);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}
bool CStdPtrArray::Add(LPVOID pData) {
    m_items.push_back(pData);
    return true;
}
bool CStdPtrArray::SetAt(int iIndex, LPVOID pData) {
    if (iIndex < 0 || iIndex >= GetSize())
        return false;
    m_items[size_t(iIndex)] = pData;
    return true;
}
bool CStdPtrArray::InsertAt(int iIndex, LPVOID pData) {
    // Inserting at the end is allowed and appends; any other index must name an existing item.
    if (iIndex == GetSize())
        return Add(pData);
    if (iIndex < 0 || iIndex > GetSize())
        return false;
    m_items.insert(m_items.begin() + iIndex, pData);
    return true;
}
bool CStdPtrArray::Remove(int iIndex) {
    if (iIndex < 0 || iIndex >= GetSize())
        return false;
    m_items.erase(m_items.begin() + iIndex);
    return true;
}
int CStdPtrArray::GetSize() const {
    return int(m_items.size());
}
LPVOID* CStdPtrArray::GetData() {
    return m_items.empty() ? nullptr : m_items.data();
}
// Null stands both for an index out of range and for a stored null pointer.
LPVOID CStdPtrArray::GetAt(int iIndex) const {
    return iIndex >= 0 && iIndex < GetSize() ? m_items[size_t(iIndex)] : nullptr;
}
LPVOID CStdPtrArray::operator[](int nIndex) const {
    return GetAt(nIndex);
}

CStdStringPtrMap::CStdStringPtrMap(int) {}
CStdStringPtrMap::~CStdStringPtrMap() = default;
// The size is ignored, but every entry is dropped.
void CStdStringPtrMap::Resize(int) {
    RemoveAll();
}
LPVOID CStdStringPtrMap::Find(LPCTSTR key, bool) const {
    if (!key)
        return nullptr;
    auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : it->second;
}
// Keeps m_map (lookup) and m_order (keys in insertion order, for access by index) in step: each
// key is once in both. An existing key is refused and its value kept; Set is the way to replace
// it.
bool CStdStringPtrMap::Insert(LPCTSTR key, LPVOID pData) {
    if (!key || m_map.count(key))
        return false;
    m_map[key] = pData;
    m_order.push_back(key);
    return true;
}
// Returns the value replaced, or null for a new key. A replaced key keeps its index.
LPVOID CStdStringPtrMap::Set(LPCTSTR key, LPVOID pData) {
    if (!key)
        return nullptr;
    auto it = m_map.find(key);
    if (it == m_map.end()) {
        Insert(key, pData);
        return nullptr;
    }
    LPVOID old = it->second;
    it->second = pData;
    return old;
}
bool CStdStringPtrMap::Remove(LPCTSTR key) {
    if (!key || !m_map.erase(key))
        return false;
    // A linear search, which always finds the key because both containers hold the same ones. The
    // keys behind it move down by one index, which matters to a loop that removes while it counts
    // up.
    m_order.erase(std::find(m_order.begin(), m_order.end(), std::wstring(key)));
    return true;
}
void CStdStringPtrMap::RemoveAll() {
    m_map.clear();
    m_order.clear();
}
int CStdStringPtrMap::GetSize() const {
    return int(m_order.size());
}
LPCTSTR CStdStringPtrMap::GetAt(int iIndex) const {
    // The pointer leads into the stored key, so it should not be held across an insertion or
    // removal.
    return iIndex >= 0 && iIndex < GetSize() ? m_order[size_t(iIndex)].c_str() : nullptr;
}
LPCTSTR CStdStringPtrMap::operator[](int nIndex) const {
    return GetAt(nIndex);
}

CDelegateBase::CDelegateBase(void* pObject, void* pFn) : m_pObject(pObject), m_pFn(pFn) {}
CDelegateBase::CDelegateBase(const CDelegateBase& rhs) = default;
CDelegateBase::~CDelegateBase() = default;
// Two delegates are equal when object and function match, which lets a freshly made delegate find
// the stored one in += and -=.
bool CDelegateBase::Equals(const CDelegateBase& rhs) const {
    return m_pObject == rhs.m_pObject && m_pFn == rhs.m_pFn;
}
bool CDelegateBase::operator()(void* param) {
    return Invoke(param);
}

// The source owns its delegates: they are the copies made in +=.
CEventSource::~CEventSource() {
    for (auto* d : m_aDelegates)
        delete d;
}
CEventSource::operator bool() const {
    return !m_aDelegates.empty();
}
// Stores a copy, so the caller may pass a temporary. A delegate equal to one already present is
// ignored, so one handler is not called twice per event.
void CEventSource::operator+=(const CDelegateBase& d) {
    for (auto* existing : m_aDelegates) {
        if (existing->Equals(d))
            return;
    }
    m_aDelegates.push_back(d.Copy());
}
void CEventSource::operator+=(FnType pFn) {
    (*this) += MakeDelegate(pFn);
}
void CEventSource::operator-=(const CDelegateBase& d) {
    for (auto it = m_aDelegates.begin(); it != m_aDelegates.end(); ++it) {
        if ((*it)->Equals(d)) {
            delete *it;
            m_aDelegates.erase(it);
            return;
        }
    }
}
void CEventSource::operator-=(FnType pFn) {
    (*this) -= MakeDelegate(pFn);
}
// Calls the delegates in the order they were added and stops at the first that returns false.
// Without delegates the result is true.
bool CEventSource::operator()(void* param) {
    // A delegate may remove itself (or others) while running: walk a copy.
    std::vector<CDelegateBase*> copy = m_aDelegates;
    for (auto* d : copy) {
        // A delegate removed by an earlier one has been deleted, so its copied pointer is looked
        // up in the live list before it is used. Delegates added meanwhile are not in the copy and
        // wait for the next event.
        if (std::find(m_aDelegates.begin(), m_aDelegates.end(), d) == m_aDelegates.end())
            continue;
        if (!(*d)(param))
            return false;
    }
    return true;
}

}  // namespace DuiLib
