// Skin mark-up and the dialog builder.
#include "UIInternal.h"
#include "UIPictureCache.h"

#include <tinyxml2.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace DuiLib {

using namespace detail;

namespace {

// Included files nest at most this deep, so that a file including itself cannot recurse forever.
constexpr int kMaxIncludeDepth = 8;
// 16,777,216 bytes. ReadFile compares the size with this before it allocates anything.
constexpr size_t kMaxSkinBytes = 16u << 20;
// An include repeats at most this often, and one build makes at most this many controls, so that
// counts multiplied through the include levels cannot hang the program or exhaust its memory.
constexpr int kMaxIncludeCount = 100;
// Three nested includes of 100 repeats each would ask for 1,000,000 copies; ParseNode stops
// creating once this budget is used up.
constexpr int kMaxBuiltControls = 20000;
// The XML library checks each attribute against the element's earlier ones, so an element with very
// many takes quadratic time to parse: such an element is refused before the library sees it.
constexpr size_t kMaxAttributesPerElement = 1000;
// Many elements at that cap would add up to seconds the same way; the largest skin we ship has a few
// hundred attributes in all.
constexpr size_t kMaxAttributesPerSkin = 50000;

// What is left of the control budget of the build running on this thread.
thread_local int t_controlsLeft = kMaxBuiltControls;

// One top-level build: a fresh budget, the outer one restored after (a callback may build a skin).
class BuildBudget {
public:
    // Works as a stack: each top-level build saves what the outer one had left and starts full. If
    // an outer build has 300 left when its callback builds another skin, it has 300 again
    // afterwards.
    BuildBudget() : m_saved(t_controlsLeft) { t_controlsLeft = kMaxBuiltControls; }
    ~BuildBudget() { t_controlsLeft = m_saved; }
    // A copy would run the destructor a second time and put back an outdated budget.
    BuildBudget(const BuildBudget&) = delete;
    BuildBudget& operator=(const BuildBudget&) = delete;

private:
    int m_saved;
};

// Copies as much as fits and terminates it: with cchMax 5, "Button" comes out as "Butt" plus the
// terminator. With no buffer or no room nothing is written.
void CopyOut(const std::wstring& text, LPTSTR out, SIZE_T cchMax) {
    if (!out || cchMax == 0)
        return;
    size_t n = std::min(text.size(), size_t(cchMax) - 1);
    std::copy(text.begin(), text.begin() + long(n), out);
    out[n] = L'\0';
}

// Regular files only, and their size checked before reading: a device or a pipe named as a skin
// could otherwise be read without end.
bool ReadFile(const std::wstring& path, std::string* data) {
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; O_CLOEXEC keeps the
    // descriptor out of programs started meanwhile.
    int fd = ::open(WideToUtf8(NormalisePath(path)).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // The check is made on the open descriptor, so it concerns the very file that is read, even if
    // the path is replaced in between. The sign is tested before the cast to an unsigned size.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
              size_t(st.st_size) <= kMaxSkinBytes;
    if (ok) {
        data->resize(size_t(st.st_size));
        size_t got = 0;
        // One read may return fewer bytes than asked for, so it is repeated until the expected
        // size is reached or nothing more comes.
        while (got < data->size()) {
            ssize_t n = ::read(fd, &(*data)[got], data->size() - got);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        data->resize(got);  // a file that shrank meanwhile gives what it has
    }
    ::close(fd);
    // False leaves the caller's string as it was.
    return ok;
}

// The first start tag with more than kMaxAttributesPerElement attributes, or the one that takes the
// skin past kMaxAttributesPerSkin: its name and line; false when there is none. One pass over the
// text; comments, character data, declarations and quoted values are stepped over, and every '=' left
// inside a start tag is one attribute.
bool FindOverfullElement(const std::string& xml, std::string* name, int* line, bool* perSkin) {
    const size_t n = xml.size();
    size_t total = 0;
    // Lines count from 1. Each place that moves i over text must also add the newlines it passes,
    // or the reported line drifts.
    int at = 1;
    size_t i = 0;
    // Moves i past the next occurrence of end (or to the end of the text), counting lines.
    auto skipPast = [&](const char* end) {
        const size_t found = xml.find(end, i);
        const size_t stop = found == std::string::npos ? n : found + std::strlen(end);
        for (; i < stop; i++)
            at += xml[i] == '\n';
    };
    while (i < n) {
        if (xml[i] != '<') {
            at += xml[i] == '\n';
            i++;
            continue;
        }
        // The order of these tests matters: comments and CDATA sections also begin with "<!", and
        // the general branch would end them at the first '>' inside their text.
        if (xml.compare(i, 4, "<!--") == 0) {
            skipPast("-->");
        } else if (xml.compare(i, 9, "<![CDATA[") == 0) {
            skipPast("]]>");
        } else if (xml.compare(i, 2, "<?") == 0) {
            skipPast("?>");
        } else if (xml.compare(i, 2, "<!") == 0 || xml.compare(i, 2, "</") == 0) {
            skipPast(">");
        } else {
            // A start tag can span several lines; the error names the line where it opens.
            const int tagLine = at;
            const size_t nameStart = i + 1;
            size_t nameEnd = nameStart;
            while (nameEnd < n && !std::strchr(" \t\r\n/>", xml[nameEnd]))
                nameEnd++;
            size_t attributes = 0;
            // Walks the inside of the tag. For <a b="1" c="x=y>"> it counts two attributes, since
            // the '=' and '>' within the quotes are stepped over below.
            for (i = nameEnd; i < n && xml[i] != '>'; i++) {
                const char c = xml[i];
                at += c == '\n';
                if (c == '=') {
                    *perSkin = ++total > kMaxAttributesPerSkin;
                    // Exactly 1000 attributes on an element pass and the 1001st is refused; for
                    // the whole skin it is the 50001st.
                    if (++attributes > kMaxAttributesPerElement || *perSkin) {
                        *name = xml.substr(nameStart, nameEnd - nameStart);
                        *line = tagLine;
                        return true;
                    }
                } else if (c == '"' || c == '\'') {
                    // A value ends at the same kind of quote that opened it, so the other kind may
                    // appear inside. Afterwards i stands on the closing quote and the for loop
                    // steps past it.
                    const size_t close = xml.find(c, i + 1);
                    const size_t stop = close == std::string::npos ? n : close;
                    for (i++; i < stop; i++)
                        at += xml[i] == '\n';
                    // An unclosed quote swallows the rest of the text; the scan ends and the XML
                    // library is left to report the error.
                    if (i >= n)
                        break;
                }
            }
            i++;
        }
    }
    return false;
}

// Accepts a leading slash or backslash and also a drive form such as "C:"; "skin/main.xml" is
// relative and LoadFromFile puts the resource folder in front of it.
bool IsAbsolute(const std::wstring& path) {
    return !path.empty() && (path[0] == L'/' || path[0] == L'\\' || (path.size() > 1 && path[1] == L':'));
}

}  // namespace

// ---- CMarkupNode

CMarkupNode::CMarkupNode() : m_pOwner(nullptr), m_iPos(-1) {}
// A node is only a pointer to the mark-up and an index into its elements. It owns nothing, is
// cheap to copy and must not outlive the mark-up.
CMarkupNode::CMarkupNode(const CMarkup* pOwner, int iPos) : m_pOwner(pOwner), m_iPos(iPos) {}

// A missing link is a negative index, so stepping past the last sibling or above the root gives an
// invalid node and loops can end on this test. It cannot tell that the mark-up has been loaded
// again: an old index may then name another element, so drop nodes before reloading.
bool CMarkupNode::IsValid() const {
    return m_pOwner && m_iPos >= 0 && m_iPos < int(m_pOwner->m_elements.size());
}
CMarkupNode CMarkupNode::GetParent() {
    if (!IsValid())
        return CMarkupNode();
    return CMarkupNode(m_pOwner, m_pOwner->m_elements[size_t(m_iPos)].parent);
}
CMarkupNode CMarkupNode::GetSibling() {
    if (!IsValid())
        return CMarkupNode();
    return CMarkupNode(m_pOwner, m_pOwner->m_elements[size_t(m_iPos)].next);
}
CMarkupNode CMarkupNode::GetChild() {
    if (!IsValid())
        return CMarkupNode();
    return CMarkupNode(m_pOwner, m_pOwner->m_elements[size_t(m_iPos)].child);
}
// Looks at direct children only and returns the first match in document order, or an invalid node.
CMarkupNode CMarkupNode::GetChild(LPCTSTR pstrName) {
    for (CMarkupNode n = GetChild(); n.IsValid(); n = n.GetSibling()) {
        if (Same(n.GetName(), pstrName))
            return n;
    }
    return CMarkupNode();
}
bool CMarkupNode::HasSiblings() const {
    return IsValid() && m_pOwner->m_elements[size_t(m_iPos)].next >= 0;
}
bool CMarkupNode::HasChildren() const {
    return IsValid() && m_pOwner->m_elements[size_t(m_iPos)].child >= 0;
}
// The pointer leads into the mark-up's own string and lasts until the mark-up is released or
// loaded again. The same goes for values and attributes.
LPCTSTR CMarkupNode::GetName() const {
    return IsValid() ? m_pOwner->m_elements[size_t(m_iPos)].name.c_str() : nullptr;
}
// Null only for an invalid node; an element without text gives an empty string.
LPCTSTR CMarkupNode::GetValue() const {
    return IsValid() ? m_pOwner->m_elements[size_t(m_iPos)].value.c_str() : nullptr;
}
bool CMarkupNode::HasAttributes() {
    return GetAttributeCount() > 0;
}
// An attribute that is present but empty counts as present, because its value is then an empty
// string and not null.
bool CMarkupNode::HasAttribute(LPCTSTR pstrName) {
    return GetAttributeValue(pstrName) != nullptr;
}
int CMarkupNode::GetAttributeCount() {
    return IsValid() ? int(m_pOwner->m_elements[size_t(m_iPos)].attributes.size()) : 0;
}
LPCTSTR CMarkupNode::GetAttributeName(int iIndex) {
    if (iIndex < 0 || iIndex >= GetAttributeCount())
        return nullptr;
    return m_pOwner->m_elements[size_t(m_iPos)].attributes[size_t(iIndex)].first.c_str();
}
LPCTSTR CMarkupNode::GetAttributeValue(int iIndex) {
    if (iIndex < 0 || iIndex >= GetAttributeCount())
        return nullptr;
    return m_pOwner->m_elements[size_t(m_iPos)].attributes[size_t(iIndex)].second.c_str();
}
// The name must match exactly, including case. Null means the attribute is missing, which callers
// can tell apart from an empty value.
LPCTSTR CMarkupNode::GetAttributeValue(LPCTSTR pstrName) {
    if (!IsValid() || !pstrName)
        return nullptr;
    for (auto& a : m_pOwner->m_elements[size_t(m_iPos)].attributes) {
        if (a.first == pstrName)
            return a.second.c_str();
    }
    return nullptr;
}
// False leaves the buffer untouched. True does not promise the full value: CopyOut cuts it to the
// buffer.
bool CMarkupNode::GetAttributeValue(int iIndex, LPTSTR pstrValue, SIZE_T cchMax) {
    LPCTSTR v = GetAttributeValue(iIndex);
    if (!v)
        return false;
    CopyOut(v, pstrValue, cchMax);
    return true;
}
bool CMarkupNode::GetAttributeValue(LPCTSTR pstrName, LPTSTR pstrValue, SIZE_T cchMax) {
    LPCTSTR v = GetAttributeValue(pstrName);
    if (!v)
        return false;
    CopyOut(v, pstrValue, cchMax);
    return true;
}

// ---- CMarkup

CMarkup::CMarkup() = default;
// A constructor returns no result, so ask IsValid afterwards and read the reason with
// GetLastErrorMessage.
CMarkup::CMarkup(LPCTSTR pstrXML) {
    Load(pstrXML);
}
CMarkup::~CMarkup() = default;

// Builds the flat element list from UTF-8 text. The old list goes first and nothing is added until
// all checks have passed, so a failure leaves the mark-up empty and invalid.
bool CMarkup::Parse(const std::string& utf8) {
    m_elements.clear();
    std::string overfull;
    int overfullLine = 0;
    bool perSkin = false;
    // This must stay ahead of the library's parse, whose cost it limits.
    if (FindOverfullElement(utf8, &overfull, &overfullLine, &perSkin)) {
        m_error = perSkin ? L"element <" + Utf8ToWide(overfull) + L"> takes the skin past " +
                                std::to_wstring(kMaxAttributesPerSkin) + L" attributes"
                          : L"element <" + Utf8ToWide(overfull) + L"> has more than " +
                                std::to_wstring(kMaxAttributesPerElement) + L" attributes";
        m_errorLocation = L"line " + std::to_wstring(overfullLine);
        return false;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(utf8.data(), utf8.size()) != tinyxml2::XML_SUCCESS) {
        m_error = Utf8ToWide(doc.ErrorStr() ? doc.ErrorStr() : "malformed mark-up");
        m_errorLocation = L"line " + std::to_wstring(doc.ErrorLineNum());
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        m_error = L"no root element";
        return false;
    }
    // Flatten the tree depth first; each element keeps its parent, first child and next sibling.
    m_elements.reserve(64);
    // Elements still to be visited. An explicit stack takes the place of recursion, so the depth
    // of the skin does not use up the call stack here.
    struct Work {
        const tinyxml2::XMLElement* element;
        int parent;
        int linkOwner;  // element whose child (kind 0) or next (kind 1) points here; -1 for the root
        int kind;
    };
    std::vector<Work> work{Work{root, -1, -1, 0}};
    while (!work.empty()) {
        // Taken by value, since the pushes below can reallocate the stack.
        Work w = work.back();
        work.pop_back();
        // The position this element is about to get; the links written below use it.
        int index = int(m_elements.size());
        Element e;
        e.name = Utf8ToWide(w.element->Name());
        // GetText gives null unless the element's first child is text; the value then stays empty.
        if (const char* text = w.element->GetText())
            e.value = Utf8ToWide(text);
        for (const tinyxml2::XMLAttribute* a = w.element->FirstAttribute(); a; a = a->Next()) {
            e.attributes.emplace_back(Utf8ToWide(a->Name()), Utf8ToWide(a->Value()));
        }
        e.parent = w.parent;
        m_elements.push_back(std::move(e));
        // Links are indices and not pointers, because the vector moves its elements as it grows.
        // For <a><b><d/></b><c/></a> the order is a 0, b 1, d 2, c 3, with a.child 1, b.child 2
        // and b.next 3.
        if (w.linkOwner >= 0) {
            if (w.kind == 0) {
                m_elements[size_t(w.linkOwner)].child = index;
            } else {
                m_elements[size_t(w.linkOwner)].next = index;
            }
        }
        // Push the next sibling first so that the first child is handled next (depth first).
        if (const tinyxml2::XMLElement* sibling = w.element->NextSiblingElement()) {
            // Elements beside the root are not followed, so the list holds a single tree whose
            // root is at index 0.
            if (w.parent >= 0)
                work.push_back(Work{sibling, w.parent, index, 1});
        }
        if (const tinyxml2::XMLElement* child = w.element->FirstChildElement()) {
            work.push_back(Work{child, index, index, 0});
        }
    }
    // Removes the message of an earlier failed load.
    m_error.clear();
    return true;
}

// Earlier content is released even when the new text is null or does not parse.
bool CMarkup::Load(LPCTSTR pstrXML) {
    Release();
    if (!pstrXML)
        return false;
    return Parse(WideToUtf8(pstrXML));
}

// Reads a skin from disk and parses it. A relative name is taken from the resource folder, joined
// as it stands with no separator added here.
bool CMarkup::LoadFromFile(LPCTSTR pstrFilename) {
    Release();
    if (!pstrFilename || !*pstrFilename)
        return false;
    std::wstring name = pstrFilename;
    std::wstring path =
        IsAbsolute(name) ? name : std::wstring(CPaintManagerUI::GetResourcePath().GetData()) + name;
    std::string data;
    if (!ReadFile(path, &data)) {
        m_error = L"cannot read " + path;
        m_errorLocation = path;
        return false;
    }
    // A UTF-8 byte-order mark is skipped; the skins are UTF-8.
    if (data.size() >= 3 && std::memcmp(data.data(), "\xEF\xBB\xBF", 3) == 0)
        data.erase(0, 3);
    if (!Parse(data)) {
        m_errorLocation = path + L": " + m_errorLocation;
        return false;
    }
    // Set only after success, and to the name as it was asked for, not the resolved path:
    // CDialogBuilder::Create compares it with the name it is given to decide whether it can skip
    // loading.
    m_fileName = name;
    return true;
}

// The error text is kept, so it can still be read after a failed load.
void CMarkup::Release() {
    m_elements.clear();
    m_fileName.clear();
}

bool CMarkup::IsValid() const {
    return !m_elements.empty();
}

// Parse stores the root first, hence index 0.
CMarkupNode CMarkup::GetRoot() {
    return IsValid() ? CMarkupNode(this, 0) : CMarkupNode();
}

CDuiString CMarkup::GetFileName() const {
    return CDuiString(m_fileName);
}

void CMarkup::GetLastErrorMessage(LPTSTR pstrMessage, SIZE_T cchMax) const {
    CopyOut(m_error, pstrMessage, cchMax);
}

void CMarkup::GetLastErrorLocation(LPTSTR pstrSource, SIZE_T cchMax) const {
    CopyOut(m_errorLocation, pstrSource, cchMax);
}

// ---- CDialogBuilder

CDialogBuilder::CDialogBuilder() : m_pCallback(nullptr), m_pstrtype(nullptr) {}

// Loads the skin if needed and builds it. Null can mean a resource number, a failed load or a skin
// that gave no control; after a failed load the reason is in GetLastErrorMessage.
CControlUI* CDialogBuilder::Create(STRINGorID xml, STRINGorID type, IDialogBuilderCallback* pCallback,
                                   CPaintManagerUI* pManager, CControlUI* pParent) {
    // Small integers can be passed in place of a string pointer; they must be sorted out before
    // anything reads through the pointer.
    bool isText = xml.m_lpstr && !IS_INTRESOURCE(xml.m_lpstr);
    if (!isText)
        return nullptr;  // resources by number are not part of this build
    bool fromFile = type.m_lpstr == nullptr || IS_INTRESOURCE(type.m_lpstr);
    if (fromFile && IS_INTRESOURCE(type.m_lpstr) && type.m_lpstr && ULONG_PTR(type.m_lpstr) != UILIB_FILE) {
        return nullptr;
    }
    // The first character after white space decides: '<' means the text is the mark-up itself,
    // anything else is a file name.
    const wchar_t* p = xml.m_lpstr;
    while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n')
        p++;
    if (*p == L'<') {
        if (!m_xml.Load(xml.m_lpstr))
            return nullptr;
    } else if (!m_xml.IsValid() || m_xml.GetFileName() != xml.m_lpstr) {
        // The same file again uses the mark-up parsed the first time.
        if (!m_xml.LoadFromFile(xml.m_lpstr))
            return nullptr;
    }
    return Create(pCallback, pManager, pParent);
}

// Builds from the mark-up already loaded, so it can be called repeatedly to make further copies of
// the tree. Without a parent the caller receives a control that nothing else holds.
CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
    m_pCallback = pCallback;
    // Must live until ParseTop returns; its destructor gives the outer build its budget back.
    BuildBudget budget;
    return ParseTop(pParent, pManager, 0);
}

// Hands the settings of a Window root to the manager. It has to run before the controls are built,
// because ParseNode asks the manager for the default attribute lists added here.
void CDialogBuilder::ApplyWindowAttributes(CMarkupNode& root, CPaintManagerUI* pManager) {
    for (CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
        LPCTSTR name = node.GetName();
        if (Same(name, L"Font")) {
            LPCTSTR face = node.GetAttributeValue(L"name");
            int size = ParseInt(node.GetAttributeValue(L"size"));
            bool bold = ParseBool(node.GetAttributeValue(L"bold"));
            bool underline = ParseBool(node.GetAttributeValue(L"underline"));
            bool italic = ParseBool(node.GetAttributeValue(L"italic"));
            // A size of zero or less falls back to 12.
            if (size <= 0)
                size = 12;
            // Mind the order of the flags: underline comes before italic here, while
            // CPaintManagerUI::GetFont takes italic before underline.
            pManager->AddFont(face ? face : L"", size, bold, underline, italic);
            if (ParseBool(node.GetAttributeValue(L"default"))) {
                pManager->SetDefaultFont(face ? face : L"", size, bold, underline, italic);
            }
        } else if (Same(name, L"Default")) {
            LPCTSTR control = node.GetAttributeValue(L"name");
            LPCTSTR value = node.GetAttributeValue(L"value");
            if (control && value)
                pManager->AddDefaultAttributeList(control, value);
        }
    }
    // Attributes are applied in the order the skin gives them, and names not listed here are
    // ignored.
    for (int i = 0; i < root.GetAttributeCount(); i++) {
        LPCTSTR name = root.GetAttributeName(i);
        LPCTSTR value = root.GetAttributeValue(i);
        if (Same(name, L"size")) {
            SIZE sz = ParseSize(value);
            pManager->SetInitSize(sz.cx, sz.cy);
        } else if (Same(name, L"sizebox")) {
            RECT rc = ParseRect(value);
            pManager->SetSizeBox(rc);
        } else if (Same(name, L"caption")) {
            RECT rc = ParseRect(value);
            pManager->SetCaptionRect(rc);
        } else if (Same(name, L"roundcorner")) {
            SIZE sz = ParseSize(value);
            pManager->SetRoundCorner(sz.cx, sz.cy);
        } else if (Same(name, L"mininfo")) {
            SIZE sz = ParseSize(value);
            pManager->SetMinInfo(sz.cx, sz.cy);
        } else if (Same(name, L"maxinfo")) {
            SIZE sz = ParseSize(value);
            pManager->SetMaxInfo(sz.cx, sz.cy);
        } else if (Same(name, L"alpha")) {
            pManager->SetTransparent(ParseInt(value));
        } else if (Same(name, L"bktrans")) {
            pManager->SetBackgroundTransparent(ParseBool(value));
        } else if (Same(name, L"disabledfontcolor")) {
            pManager->SetDefaultDisabledColor(ParseColor(value));
        } else if (Same(name, L"defaultfontcolor")) {
            pManager->SetDefaultFontColor(ParseColor(value));
        } else if (Same(name, L"linkfontcolor")) {
            pManager->SetDefaultLinkFontColor(ParseColor(value));
        } else if (Same(name, L"selectedcolor")) {
            pManager->SetDefaultSelectedBkColor(ParseColor(value));
        } else if (Same(name, L"showdirty")) {
            pManager->SetShowUpdateRect(ParseBool(value));
        }
    }
}

// Returns a new control that has no owner yet, or null for a class not in the table, in which case
// ParseNode turns to the callback.
CControlUI* CDialogBuilder::CreateBuiltinControl(LPCTSTR pstrClass) {
    struct Entry {
        const wchar_t* name;
        // The lambdas in the table capture nothing, so they convert to plain function pointers.
        // The cast inside each one gives them all the same return type.
        CControlUI* (*make)();
    };
    static const Entry entries[] = {
        {L"Control", [] { return static_cast<CControlUI*>(new CControlUI); }},
        {L"Container", [] { return static_cast<CControlUI*>(new CContainerUI); }},
        {L"VerticalLayout", [] { return static_cast<CControlUI*>(new CVerticalLayoutUI); }},
        {L"HorizontalLayout", [] { return static_cast<CControlUI*>(new CHorizontalLayoutUI); }},
        {L"TabLayout", [] { return static_cast<CControlUI*>(new CTabLayoutUI); }},
        {L"TileLayout", [] { return static_cast<CControlUI*>(new CTileLayoutUI); }},
        {L"List", [] { return static_cast<CControlUI*>(new CListUI); }},
        {L"ListHeader", [] { return static_cast<CControlUI*>(new CListHeaderUI); }},
        {L"ListHeaderItem", [] { return static_cast<CControlUI*>(new CListHeaderItemUI); }},
        {L"ListElement", [] { return static_cast<CControlUI*>(new CListElementUI); }},
        {L"ListLabelElement", [] { return static_cast<CControlUI*>(new CListLabelElementUI); }},
        {L"ListTextElement", [] { return static_cast<CControlUI*>(new CListTextElementUI); }},
        {L"ListContainerElement", [] { return static_cast<CControlUI*>(new CListContainerElementUI); }},
        {L"Label", [] { return static_cast<CControlUI*>(new CLabelUI); }},
        {L"Text", [] { return static_cast<CControlUI*>(new CTextUI); }},
        {L"Button", [] { return static_cast<CControlUI*>(new CButtonUI); }},
        {L"Option", [] { return static_cast<CControlUI*>(new COptionUI); }},
        {L"CheckBox", [] { return static_cast<CControlUI*>(new CCheckBoxUI); }},
        {L"Edit", [] { return static_cast<CControlUI*>(new CEditUI); }},
        {L"RichEdit", [] { return static_cast<CControlUI*>(new CRichEditUI); }},
        {L"Combo", [] { return static_cast<CControlUI*>(new CComboUI); }},
        {L"Progress", [] { return static_cast<CControlUI*>(new CProgressUI); }},
        {L"GifAnim", [] { return static_cast<CControlUI*>(new CGifAnimUI); }},
        {L"DateTime", [] { return static_cast<CControlUI*>(new CDateTimeUI); }},
        {L"Icon", [] { return static_cast<CControlUI*>(new CIconUI); }},
        {L"ActiveX", [] { return static_cast<CControlUI*>(new CActiveXUI); }},
        {L"WebBrowser", [] { return static_cast<CControlUI*>(new CWebBrowserUI); }},
    };
    if (!pstrClass)
        return nullptr;
    for (const Entry& e : entries) {
        if (SameNoCase(e.name, pstrClass))
            return e.make();
    }
    return nullptr;
}

// Builds the children of pRoot in order and returns the first control made. It and ParseNode call
// each other to go down the tree.
CControlUI* CDialogBuilder::Parse(CMarkupNode* pRoot, CControlUI* pParent, CPaintManagerUI* pManager,
                                  int depth) {
    CControlUI* pReturn = nullptr;
    for (CMarkupNode node = pRoot->GetChild(); node.IsValid(); node = node.GetSibling()) {
        CControlUI* pControl = ParseNode(node, pParent, pManager, depth);
        KeepFirst(pReturn, pControl, pParent);
    }
    return pReturn;
}

// Turns one element into a control with its whole subtree, or an Include into the controls of
// another file. Null means that nothing was added for this element, and the callers simply go on
// to the next one.
CControlUI* CDialogBuilder::ParseNode(CMarkupNode node, CControlUI* pParent, CPaintManagerUI* pManager,
                                      int depth) {
    LPCTSTR pstrClass = node.GetName();
    // These elements hold settings, not controls; without this test their names would be offered
    // to the callback as classes.
    if (Same(pstrClass, L"Image") || Same(pstrClass, L"Font") || Same(pstrClass, L"Default"))
        return nullptr;

    if (Same(pstrClass, L"Include")) {
        LPCTSTR source = node.GetAttributeValue(L"source");
        // The top build has depth 0 and each include adds one, so an Include met at depth 8 yields
        // nothing.
        if (!source || depth >= kMaxIncludeDepth)
            return nullptr;
        int count = 1;
        // A count of 0 or less becomes 1, and 500 becomes 100.
        if (LPCTSTR c = node.GetAttributeValue(L"count"))
            count = std::clamp(ParseInt(c), 1, kMaxIncludeCount);
        CControlUI* pReturn = nullptr;
        // The file is parsed once and all the repeats build from this one mark-up.
        CDialogBuilder builder;
        if (!builder.m_xml.LoadFromFile(source))
            return nullptr;
        // The callback is passed on by hand because ParseTop is called below and not Create.
        // Create would begin a fresh control budget, and the limit would no longer cover includes.
        builder.m_pCallback = m_pCallback;
        for (int i = 0; i < count && t_controlsLeft > 0; i++) {
            CControlUI* included = builder.ParseTop(pParent, pManager, depth + 1);
            KeepFirst(pReturn, included, pParent);
        }
        return pReturn;
    }

    if (t_controlsLeft <= 0)
        return nullptr;  // the build has made as many controls as one skin may have
    // Built-in classes come first, so the callback is asked only for names the table does not
    // know.
    CControlUI* pControl = CreateBuiltinControl(pstrClass);
    if (!pControl && m_pCallback)
        pControl = m_pCallback->CreateControl(pstrClass);
    // Controls from the callback use the budget too.
    if (pControl)
        t_controlsLeft--;
    // Unknown classes are skipped together with their children.
    if (!pControl)
        return nullptr;

    // The result can be ignored: each child has by now been added to pControl or deleted.
    if (node.HasChildren())
        Parse(&node, pControl, pManager, depth);

    // Attributes go on before the control joins its parent: a live parent then names the whole
    // subtree at once, and a subtree that never joins leaves nothing behind in the manager.
    if (pManager) {
        // Defaults go on before the element's own attributes, so that a value written in the skin
        // is applied last.
        if (LPCTSTR defaults = pManager->GetDefaultAttributeList(pstrClass))
            pControl->ApplyAttributeList(defaults);
    }
    LPCTSTR resourceFolder = CPaintManagerUI::GetResourcePath().GetData();
    for (int i = 0; i < node.GetAttributeCount(); i++) {
        pControl->SetAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));
        // The pictures of parts shown later are decoded by the time they are.
        CPictureCache::Instance().Prefetch(node.GetAttributeName(i), node.GetAttributeValue(i), resourceFolder);
    }
    if (pParent) {
        // The parent may be a control that cannot hold others; GetInterface then gives null and
        // the new control is refused.
        auto* pContainer = static_cast<IContainerUI*>(pParent->GetInterface(L"IContainer"));
        if (!pContainer || !pContainer->Add(pControl)) {
            // Nobody owns a refused control, so it is deleted here, and null keeps the callers
            // from using it.
            pControl->Delete();
            return nullptr;
        }
    }
    return pControl;
}

// The common entry for a top build and for an include. It neither loads mark-up nor resets the
// budget.
CControlUI* CDialogBuilder::ParseTop(CControlUI* pParent, CPaintManagerUI* pManager, int depth) {
    CMarkupNode root = m_xml.GetRoot();
    if (!root.IsValid())
        return nullptr;
    // A "Window" root holds the window settings and the tree; any other root is the tree itself.
    if (SameNoCase(root.GetName(), L"Window")) {
        // Only the outermost skin sets up the window; the window settings of an included file are
        // ignored.
        if (pManager && depth == 0)
            ApplyWindowAttributes(root, pManager);
        // The Window element makes no control itself, so its children go straight to pParent.
        return Parse(&root, pParent, pManager, depth);
    }
    return ParseNode(root, pParent, pManager, depth);
}

// Keeps the first control of a sequence as the result. With a parent, the later ones already
// belong to it and must not be deleted here.
void CDialogBuilder::KeepFirst(CControlUI*& pFirst, CControlUI* pControl, CControlUI* pParent) {
    if (!pControl)
        return;
    if (!pFirst) {
        pFirst = pControl;
    } else if (!pParent) {
        // Without a parent only the first top-level control is handed back; the others would leak.
        pControl->Delete();
    }
}

// The mark-up belongs to the builder and goes with it. A skin loaded through this pointer can be
// built with the shorter Create.
CMarkup* CDialogBuilder::GetMarkup() {
    return &m_xml;
}

// Reports on this builder's own mark-up. An Include is loaded by a temporary builder whose error
// is not copied here, so a missing included file leaves no message.
void CDialogBuilder::GetLastErrorMessage(LPTSTR pstrMessage, SIZE_T cchMax) const {
    m_xml.GetLastErrorMessage(pstrMessage, cchMax);
}

void CDialogBuilder::GetLastErrorLocation(LPTSTR pstrSource, SIZE_T cchMax) const {
    m_xml.GetLastErrorLocation(pstrSource, cchMax);
}

}  // namespace DuiLib
