// The document of a rich-edit box: characters with a character format each, paragraph formats kept on
// the paragraph marks, one-character embedded objects, and the undo and redo records of every change.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "richedit.h"

namespace richedit {

struct CharFormat {
    DWORD effects = 0;  // CFE_ bits
    LONG heightTwips = 180;
    COLORREF colour = 0;
    std::wstring face = L"宋体";
    bool autoLink = false;  // CFE_LINK set by address detection, not by the writer
    bool operator==(const CharFormat& o) const {
        return effects == o.effects && heightTwips == o.heightTwips && colour == o.colour && face == o.face &&
               autoLink == o.autoLink;
    }
};

struct ParaFormat {
    LONG startIndentTwips = 0;
    WORD alignment = PFA_LEFT;
    bool operator==(const ParaFormat& o) const {
        return startIndentTwips == o.startIndentTwips && alignment == o.alignment;
    }
};

// An embedded object; the document holds a reference to the object and its site.
struct Embedded {
    LONG cp = 0;
    IOleObject* object = nullptr;
    IOleClientSite* site = nullptr;
    CLSID clsid{};
    DWORD aspect = DVASPECT_CONTENT;
    DWORD flags = 0;
    DWORD user = 0;
    SIZEL size{0, 0};
};

// A piece of document: what a change removed or inserted. Object positions are relative to its start.
struct Slice {
    std::wstring text;
    std::vector<uint32_t> formats;
    std::vector<uint32_t> paras;
    std::vector<Embedded> objects;
};

class CTextDocument {
public:
    CTextDocument();
    ~CTextDocument();
    CTextDocument(const CTextDocument&) = delete;
    CTextDocument& operator=(const CTextDocument&) = delete;

    LONG Length() const { return static_cast<LONG>(m_text.size()); }
    const std::wstring& Text() const { return m_text; }

    // Interned formats: the same format always gets the same index.
    uint32_t Intern(const CharFormat& format);
    uint32_t Intern(const ParaFormat& format);
    const CharFormat& Format(uint32_t index) const { return m_charFormats[index]; }
    const ParaFormat& Para(uint32_t index) const { return m_paraFormats[index]; }
    uint32_t FormatAt(LONG cp) const { return m_formats[static_cast<size_t>(cp)]; }
    // The format of the paragraph holding cp (kept on its mark, or on the document's end).
    uint32_t ParaAt(LONG cp) const;
    void SetFormatAt(LONG cp, uint32_t index) { m_formats[static_cast<size_t>(cp)] = index; }
    void SetParaOfParagraphAt(LONG cp, uint32_t index);

    // Replaces [first, last) by the slice and returns what was removed. Text is taken as it is ('\r'
    // marks paragraphs). Objects of the slice are taken over (their references move to the document).
    Slice Replace(LONG first, LONG last, Slice inserted);
    // A plain text slice in one format, its paragraph marks in the paragraph format at `cp`.
    Slice MakeText(const std::wstring& text, uint32_t format, LONG cp) const;

    // Objects in position order.
    const std::vector<Embedded>& Objects() const { return m_objects; }
    std::vector<Embedded>& Objects() { return m_objects; }
    // Index in Objects() of the object at cp, or -1.
    int ObjectIndexAt(LONG cp) const;
    // Indexes [begin, end) of the objects inside [first, last).
    std::pair<size_t, size_t> ObjectsIn(LONG first, LONG last) const;

    // Undo and redo: each change the caller marks undoable is kept until the next undoable change clears
    // the redo list. Undo and redo return the range they changed (first, new end).
    void RecordUndo(LONG first, LONG insertedLength, Slice removed);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    bool Undo(CHARRANGE* changed);
    bool Redo(CHARRANGE* changed);
    void ClearUndo();
    void SetUndoLimit(size_t limit) { m_undoLimit = limit; }
    // Drops the references a removed slice holds.
    static void ReleaseSlice(Slice& slice);

    // Called after every change with (first, removed length, inserted length).
    std::function<void(LONG, LONG, LONG)> onChange;

private:
    struct Change {
        LONG first;
        LONG length;  // of what now stands there
        Slice other;  // what stood there before
    };
    bool Apply(std::vector<Change>& from, std::vector<Change>& to, CHARRANGE* changed);
    static void ReleaseChanges(std::vector<Change>& changes);

    std::wstring m_text;
    std::vector<uint32_t> m_formats;
    std::vector<uint32_t> m_paras;
    uint32_t m_finalPara = 0;
    std::vector<CharFormat> m_charFormats;
    std::vector<ParaFormat> m_paraFormats;
    std::vector<Embedded> m_objects;
    std::vector<Change> m_undo;
    std::vector<Change> m_redo;
    size_t m_undoLimit = 100;
};

}  // namespace richedit
