// The history panel: counting, paging and searching the conversation's stored rows.
#include <algorithm>
#include <list>

#include "chat/CChatCommon.h"
#include "chat/ChatHistoryPager.h"
#include "chat/ChatMessageText.h"
#include "chat/RichEditOperations.h"
#include "core/session/CSessionData.h"
#include "foundation/CommonHelper.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordStore.h"

namespace {

// Pages through one conversation's stored rows and draws a page at a time into m_historyBox. A
// count comes first, plain or for a search, because every page range and button state is worked
// out from m_historyCount and m_historyPage. The page methods get a range from ChatHistoryPager,
// and ShowHistoryPage fetches and draws it. The text kept by CountHistorySearch decides whether
// later pages come from the search calls, and it stays in force until ResetHistory clears it.
void SetEnabled(DuiLib::CControlUI* control, bool enabled) {
    if (control != nullptr) {
        control->SetEnabled(enabled);
    }
}

// The record store's history calls of each conversation kind, in kind order.
struct HistoryCalls {
    int (*count)(int);
    // The second and third numbers are the first and end positions of the range. The rows put in
    // the list are heap objects that the caller has to delete.
    bool (*page)(int, int, int, std::list<st_MsgContent*>&);
    int (*searchCount)(int, std::string&, int);
    bool (*searchPage)(int, std::string&, int, int, int, std::list<st_MsgContent*>&);
    void (*clearAll)(int);
};
const HistoryCalls kHistoryCalls[] = {
    {GetMemberMsgCount, GetMemberMsgById, GetSearchCountByMemberId, GetSearchMemberMsgById,
     ClearAllMsgByMemberId},
    {GetCommunityMsgCount, GetCommMsgById, GetSearchCountByCommId, GetSearchCommMsgById, ClearAllMsgByCommId},
    {GetGroupMsgCount, GetGroupMsgById, GetSearchCountByGroupId, GetSearchGroupMsgById, ClearAllMsgByGroupId},
    {GetTempUserMsgCount, GetTempUserMsgById, GetSearchCountByTempUserId, GetSearchTempUserMsgById,
     ClearAllMsgByTempUserId},
};

static_assert(CChatCommon::kKindMember == 0 && CChatCommon::kKindCommunity == 1 &&
                  CChatCommon::kKindDiscGroup == 2 && CChatCommon::kKindWebVisitor == 3,
              "the table is indexed by conversation kind");

// A kind outside the table gives null: 3 is the last valid one, so 4 and -1 both do. Callers treat
// null as a conversation with no rows.
const HistoryCalls* CallsOf(int kind) {
    const int kinds = static_cast<int>(sizeof kHistoryCalls / sizeof kHistoryCalls[0]);
    return kind >= 0 && kind < kinds ? &kHistoryCalls[kind] : nullptr;
}

ChatFont RowFont(const st_MsgContent& row) {
    ChatFont font;
    font.face = FontFaceName(row.FontFam);
    font.sizePoints = row.FontSz;
    font.colour = static_cast<COLORREF>(row.FontColor);
    font.bold = row.FontWei != 0;
    font.italic = row.FontItalic != 0;
    font.underline = row.FontLine != 0;
    return font;
}

}  // namespace

void CChatCommon::BindHistoryControls() {
    DuiLib::CPaintManagerUI& pm = m_PaintManager;
    m_btnPageUp = pm.FindControl(L"btnPageUp");
    m_btnPageDown = pm.FindControl(L"btnPageDown");
    m_btnPageFirst = pm.FindControl(L"btnPageFirst");
    m_btnPageTail = pm.FindControl(L"btnPageTail");
    m_btnDeleteAll = pm.FindControl(L"delAllBtn");
    m_btnHistoryManager = pm.FindControl(L"btnChatMgn");
    m_btnSearchOk = pm.FindControl(L"oksearch");
    m_searchTextEdit = pm.FindControl(L"searchctn");
    m_searchDateCombo = pm.FindControl(L"combodate");
}

// The remembered search text is left alone, so going back from a search to the plain history needs
// ResetHistory first; otherwise the pages would still be fetched as search results.
void CChatCommon::CountHistory(int peerId, int kind) {
    const HistoryCalls* calls = CallsOf(kind);
    m_historyCount = calls != nullptr ? calls->count(peerId) : 0;
}

// The text is kept in two forms: UTF-8 for the record store's queries, wide for marking the match
// when ShowHistoryRecord draws a row.
void CChatCommon::CountHistorySearch(int peerId, int kind, const std::wstring& text, int startTime) {
    m_searchTextW = text;
    m_searchText.clear();
    WideToUtf8(text.c_str(), m_searchText);
    m_searchStartTime = startTime;
    // The store takes the text by non-const reference, so it gets a copy and m_searchText stays
    // intact for the page calls that follow.
    std::string query = m_searchText;
    const HistoryCalls* calls = CallsOf(kind);
    m_historyCount = calls != nullptr ? calls->searchCount(peerId, query, startTime) : 0;
}

void CChatCommon::ClearHistoryBox() {
    if (m_historyBox != nullptr) {
        m_historyBox->SetText(L"");
    }
    // The links refer to character ranges in the box, so they must go together with its text.
    m_historyLinks.clear();
}

void CChatCommon::ResetHistory() {
    m_historyCount = 0;
    // Shown pages are numbered from 1; -1 means that none has been shown yet.
    m_historyPage = -1;
    ClearHistoryBox();
    m_searchText.clear();
    m_searchTextW.clear();
    m_searchStartTime = 0;
    UpdatePageButtons();
}

// Returns true only if rows were drawn. The paging methods rely on that to keep m_historyPage in
// step with what the box shows.
bool CChatCommon::ShowHistoryPage(int peerId, int kind, int first, int end) {
    std::list<st_MsgContent*> rows;
    std::string query = m_searchText;
    if (const HistoryCalls* calls = CallsOf(kind)) {
        if (query.empty()) {
            calls->page(peerId, first, end, rows);
        } else {
            calls->searchPage(peerId, query, m_searchStartTime, first, end, rows);
        }
    }
    // Tested before the box is cleared, so a read that yields nothing leaves the current page on
    // screen.
    if (rows.empty()) {
        return false;
    }
    ClearHistoryBox();
    // The store gives the newest first; the page reads oldest first.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        ShowHistoryRecord(**row);
    }
    // Drawing is finished with the rows here, and this method owns them.
    for (st_MsgContent* row : rows) {
        delete row;
    }
    return true;
}

void CChatCommon::ShowFirstHistoryPage(int peerId, int kind) {
    ChatHistoryPager::Range range;
    if (ChatHistoryPager::FirstPage(m_historyCount, m_historyPage, range)) {
        ShowHistoryPage(peerId, kind, range.first, range.end);
        m_historyPage = 1;
    }
    UpdatePageButtons();
}

void CChatCommon::ShowNextHistoryPage(int peerId, int kind) {
    ChatHistoryPager::Range range;
    // The number moves only after the new page has been drawn; if there is no next page or the
    // read is empty, both the box and the number stay put.
    if (ChatHistoryPager::NextPage(m_historyCount, m_historyPage, range) &&
        ShowHistoryPage(peerId, kind, range.first, range.end)) {
        ++m_historyPage;
    }
    UpdatePageButtons();
}

void CChatCommon::ShowPreviousHistoryPage(int peerId, int kind) {
    ChatHistoryPager::Range range;
    if (ChatHistoryPager::PreviousPage(m_historyCount, m_historyPage, range) &&
        ShowHistoryPage(peerId, kind, range.first, range.end)) {
        --m_historyPage;
    }
    UpdatePageButtons();
}

void CChatCommon::ShowLastHistoryPage(int peerId, int kind) {
    ChatHistoryPager::Range range;
    if (ChatHistoryPager::LastPage(m_historyCount, range) &&
        ShowHistoryPage(peerId, kind, range.first, range.end)) {
        // With numbering from 1, the last page's number equals the page count.
        m_historyPage = ChatHistoryPager::PageCount(m_historyCount);
    }
    UpdatePageButtons();
}

void CChatCommon::UpdatePageButtons() {
    const ChatHistoryPager::Buttons buttons = ChatHistoryPager::ButtonStates(m_historyCount, m_historyPage);
    SetEnabled(m_btnPageDown, buttons.down);
    SetEnabled(m_btnPageTail, buttons.tail);
    SetEnabled(m_btnPageUp, buttons.up);
    SetEnabled(m_btnPageFirst, buttons.first);
    SetEnabled(m_btnDeleteAll, buttons.deleteAll);
}

void CChatCommon::ClearAllHistory(int peerId, int kind) {
    if (m_historyCount <= 0) {
        return;
    }
    const HistoryCalls* calls = CallsOf(kind);
    if (calls == nullptr) {
        return;
    }
    calls->clearAll(peerId);
    ClearHistoryBox();
    // m_historyCount still holds the old count here, so the buttons are switched off directly;
    // UpdatePageButtons would derive their states from that count.
    for (DuiLib::CControlUI* button :
         {m_btnPageUp, m_btnPageDown, m_btnPageFirst, m_btnPageTail, m_btnDeleteAll}) {
        SetEnabled(button, false);
    }
}

void CChatCommon::ShowHistoryRecord(const st_MsgContent& row) {
    ITextServices* ts = ServicesOf(m_historyBox);
    if (ts == nullptr) {
        return;
    }
    std::wstring name, content, path;
    Utf8ToWide(row.SendName.c_str(), name);
    Utf8ToWide(row.MsgCtn.c_str(), content);
    Utf8ToWide(row.FilePath.c_str(), path);
    RichEditSetSel(ts, -1, -1);
    WriteRun(m_historyBox,
             ChatMessageText::HistoryHeader(name, ChatMessageText::HistoryTimeText(row.MsgTime)), kHeaderFace,
             kHeaderSizePt, row.SendId == OwnId() ? kOwnHeaderColour : kPeerHeaderColour, false, false, false,
             false, 0);
    // A row of type 1 stands for a file: it is drawn from its path, and its content text is not
    // used.
    if (row.MsgType == 1) {
        ShowReceivedFile(m_historyBox, path);
    } else {
        const ChatFont font = RowFont(row);
        // One match per row is marked. Searching for "cat" in "a cat sat" gives "a ", "cat" and "
        // sat"; with no search text the split stays not found and the content is written whole.
        const ChatMessageText::SearchSplit split =
            m_searchTextW.empty() ? ChatMessageText::SearchSplit{}
                                  : ChatMessageText::SplitAtFirstMatch(content, m_searchTextW);
        if (!split.found) {
            WriteMarkup(m_historyBox, content, font, kMessageIndentTwips, nullptr);
        } else {
            WriteMarkup(m_historyBox, split.before, font, kMessageIndentTwips, nullptr);
            // The match keeps the row's face, size, italic and underline, but takes the search
            // colour and bold so that it stands out from the text around it.
            WriteRun(m_historyBox, split.match, font.face.c_str(), font.sizePoints, kSearchMatchColour, true,
                     font.italic, font.underline, false, kMessageIndentTwips);
            WriteMarkup(m_historyBox, split.after, font, kMessageIndentTwips, nullptr);
        }
    }
    CloseMessage(m_historyBox);
}
