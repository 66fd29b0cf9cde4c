/*
 * Keeps the characters, their format indexes and their paragraph indexes in three sequences of
 * equal length, beside a list of objects sorted by position. Text changes go through Replace,
 * which returns the removed part as a slice. That slice still holds object references, so the
 * caller must pass it to RecordUndo or ReleaseSlice. Undo and Redo make the same exchange through
 * Apply and move the record to the opposite list.
 */
#include "CTextDocument.h"

#include <algorithm>

namespace richedit {

// Entry 0 of each table is the default format, so m_finalPara = 0 is valid from the start.
CTextDocument::CTextDocument() {
    m_charFormats.emplace_back();
    m_paraFormats.emplace_back();
}

CTextDocument::~CTextDocument() {
    ReleaseChanges(m_undo);
    ReleaseChanges(m_redo);
    for (Embedded& e : m_objects) {
        if (e.object != nullptr) {
            e.object->Close(OLECLOSE_NOSAVE);
            // Taking the site away lets the object drop its own reference to it before the
            // document drops the last ones it holds.
            e.object->SetClientSite(nullptr);
        }
    }
    Slice all;
    all.objects = std::move(m_objects);
    ReleaseSlice(all);
}

// A linear search that adds the format only if no equal one exists. Entries are never removed, so
// indexes held in the text or in undo slices stay valid; a reference obtained from Format may not
// survive the push_back.
uint32_t CTextDocument::Intern(const CharFormat& format) {
    for (size_t i = 0; i < m_charFormats.size(); ++i) {
        if (m_charFormats[i] == format) {
            return static_cast<uint32_t>(i);
        }
    }
    m_charFormats.push_back(format);
    return static_cast<uint32_t>(m_charFormats.size() - 1);
}

uint32_t CTextDocument::Intern(const ParaFormat& format) {
    for (size_t i = 0; i < m_paraFormats.size(); ++i) {
        if (m_paraFormats[i] == format) {
            return static_cast<uint32_t>(i);
        }
    }
    m_paraFormats.push_back(format);
    return static_cast<uint32_t>(m_paraFormats.size() - 1);
}

// In "ab\rcd", cp 1 finds the mark at 2 and reads m_paras[2], while cp 4 finds none and gets
// m_finalPara. A mark belongs to the paragraph it ends.
uint32_t CTextDocument::ParaAt(LONG cp) const {
    size_t mark = m_text.find(L'\r', static_cast<size_t>(std::max<LONG>(cp, 0)));
    return mark == std::wstring::npos ? m_finalPara : m_paras[mark];
}

void CTextDocument::SetParaOfParagraphAt(LONG cp, uint32_t index) {
    size_t mark = m_text.find(L'\r', static_cast<size_t>(std::max<LONG>(cp, 0)));
    if (mark == std::wstring::npos) {
        m_finalPara = index;
    } else {
        m_paras[mark] = index;
    }
}

Slice CTextDocument::MakeText(const std::wstring& text, uint32_t format, LONG cp) const {
    Slice s;
    s.text = text;
    s.formats.assign(text.size(), format);
    // Each character gets the index, but only those on a '\r' are ever read.
    s.paras.assign(text.size(), ParaAt(cp));
    return s;
}

int CTextDocument::ObjectIndexAt(LONG cp) const {
    auto it = std::lower_bound(m_objects.begin(), m_objects.end(), cp,
                               [](const Embedded& e, LONG value) { return e.cp < value; });
    return it != m_objects.end() && it->cp == cp ? static_cast<int>(it - m_objects.begin()) : -1;
}

// Both searches rely on the sorted list. With objects at 3, 7 and 9, the range [3, 9) gives {0,
// 2}.
std::pair<size_t, size_t> CTextDocument::ObjectsIn(LONG first, LONG last) const {
    auto lower = [](const Embedded& e, LONG value) { return e.cp < value; };
    auto b = std::lower_bound(m_objects.begin(), m_objects.end(), first, lower);
    auto e = std::lower_bound(b, m_objects.end(), last, lower);
    return {static_cast<size_t>(b - m_objects.begin()), static_cast<size_t>(e - m_objects.begin())};
}

Slice CTextDocument::Replace(LONG first, LONG last, Slice inserted) {
    const LONG length = Length();
    first = std::clamp<LONG>(first, 0, length);
    // A last below first becomes first, which makes the call a plain insertion.
    last = std::clamp<LONG>(last, first, length);
    const size_t f = static_cast<size_t>(first);
    const size_t n = static_cast<size_t>(last - first);
    Slice removed;
    removed.text = m_text.substr(f, n);
    removed.formats.assign(m_formats.begin() + f, m_formats.begin() + f + n);
    removed.paras.assign(m_paras.begin() + f, m_paras.begin() + f + n);
    auto [ob, oe] = ObjectsIn(first, last);
    for (size_t i = ob; i < oe; ++i) {
        Embedded e = m_objects[i];
        // Slice positions count from the slice's start, so it can be put back wherever its text
        // goes.
        e.cp -= first;
        removed.objects.push_back(e);
    }
    m_objects.erase(m_objects.begin() + ob, m_objects.begin() + oe);

    const LONG added = static_cast<LONG>(inserted.text.size());
    const LONG delta = added - (last - first);
    m_text.replace(f, n, inserted.text);
    m_formats.erase(m_formats.begin() + f, m_formats.begin() + f + n);
    m_formats.insert(m_formats.begin() + f, inserted.formats.begin(), inserted.formats.end());
    m_paras.erase(m_paras.begin() + f, m_paras.begin() + f + n);
    m_paras.insert(m_paras.begin() + f, inserted.paras.begin(), inserted.paras.end());
    // After the erase, index ob is the first object behind the range. Replacing [4, 6) by five
    // characters moves an object at 9 to 12.
    for (size_t i = ob; i < m_objects.size(); ++i) {
        m_objects[i].cp += delta;
    }
    std::vector<Embedded> placed;
    for (Embedded e : inserted.objects) {
        e.cp += first;
        // An object is kept only if it stands on a kObjectChar inside the inserted text. The
        // slice's references were handed over with it, so those of a rejected object are released
        // here.
        if (e.cp >= first && e.cp < first + added && m_text[static_cast<size_t>(e.cp)] == kObjectChar) {
            placed.push_back(e);
        } else if (e.object != nullptr) {
            e.object->Release();
            if (e.site != nullptr) {
                e.site->Release();
            }
        }
    }
    // The slice's objects must already be in ascending order, or the binary searches would fail.
    m_objects.insert(m_objects.begin() + ob, placed.begin(), placed.end());
    // Called last, when text, formats and objects agree again, so the callback can read the
    // document.
    if (onChange) {
        onChange(first, last - first, added);
    }
    return removed;
}

void CTextDocument::RecordUndo(LONG first, LONG insertedLength, Slice removed) {
    // Redo records hold positions in the text as it was before this change, so they can no longer
    // be applied.
    ReleaseChanges(m_redo);
    m_undo.push_back(Change{first, insertedLength, std::move(removed)});
    if (m_undo.size() > m_undoLimit) {
        // The oldest record goes, with its references. A limit of 0 drops the one just added.
        ReleaseSlice(m_undo.front().other);
        m_undo.erase(m_undo.begin());
    }
}

bool CTextDocument::Apply(std::vector<Change>& from, std::vector<Change>& to, CHARRANGE* changed) {
    if (from.empty()) {
        return false;
    }
    Change c = std::move(from.back());
    from.pop_back();
    // Read before the move below empties the slice. If "abc" replaced "xy" at 5, the record is {5,
    // 3, "xy"}: Undo puts "xy" over [5, 8), stores {5, 2, "abc"} for Redo and reports the range 5
    // to 7.
    LONG restored = static_cast<LONG>(c.other.text.size());
    Slice now = Replace(c.first, c.first + c.length, std::move(c.other));
    to.push_back(Change{c.first, restored, std::move(now)});
    if (changed != nullptr) {
        changed->cpMin = c.first;
        changed->cpMax = c.first + restored;
    }
    return true;
}

bool CTextDocument::Undo(CHARRANGE* changed) {
    return Apply(m_undo, m_redo, changed);
}

bool CTextDocument::Redo(CHARRANGE* changed) {
    return Apply(m_redo, m_undo, changed);
}

void CTextDocument::ClearUndo() {
    ReleaseChanges(m_undo);
    ReleaseChanges(m_redo);
}

void CTextDocument::ReleaseSlice(Slice& slice) {
    for (Embedded& e : slice.objects) {
        if (e.object != nullptr) {
            e.object->Release();
        }
        if (e.site != nullptr) {
            e.site->Release();
        }
    }
    // Clearing the list makes a second call harmless; the slice's text and formats remain.
    slice.objects.clear();
}

void CTextDocument::ReleaseChanges(std::vector<Change>& changes) {
    for (Change& c : changes) {
        ReleaseSlice(c.other);
    }
    changes.clear();
}

}  // namespace richedit
