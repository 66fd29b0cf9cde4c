/*
 * Holds the fixed decisions of the message manager apart from its controls. One table maps a tree
 * node's kind to a page and a conversation kind, and both lookups read it through RowOf. The other
 * functions derive the chat bar's buttons and undo doubled mark-up characters.
 */
#include "history/PellithRules.h"

#include "foundation/CMultiFunctionNode.h"

namespace {

using Node = CMultiFunctionNode;

struct NodeRow {
    int kind;
    int page;
    int conversation;
};
// Conversation -1 means the node opens no chat. Kinds without a row, such as departments and
// contact groups, get the members page and no conversation.
constexpr NodeRow kNodes[] = {
    {Node::kMale, PellithRules::kChatPage, 0},
    {Node::kFemale, PellithRules::kChatPage, 0},
    {Node::kCommunity, PellithRules::kChatPage, 1},
    {Node::kDiscGroup, PellithRules::kChatPage, 2},
    {Node::kWebVisitor, PellithRules::kChatPage, 3},
    {Node::kSystemMessages, PellithRules::kChatPage, -1},
    {Node::kCommunityFolder, PellithRules::kCommunitiesPage, -1},
    {Node::kDiscGroupFolder, PellithRules::kDiscGroupsPage, -1},
    {Node::kMyInquiryFolder, PellithRules::kMyInquiriesPage, -1},
    {Node::kTerminalInquiryFolder, PellithRules::kTerminalPage, -1},
    {Node::kQqInquiryFolder, PellithRules::kRaveltoPage, -1},
};

const NodeRow* RowOf(int kind) {
    for (const NodeRow& row : kNodes) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

int PellithRules::PageOfNode(int nodeKind) {
    const NodeRow* row = RowOf(nodeKind);
    return row != nullptr ? row->page : kMembersPage;
}

int PellithRules::ConversationOfNode(int nodeKind) {
    const NodeRow* row = RowOf(nodeKind);
    return row != nullptr ? row->conversation : -1;
}

PellithRules::Bar PellithRules::ChatBar(int total, int page) {
    const ChatHistoryPager::Buttons pages = ChatHistoryPager::ButtonStates(total, page);
    Bar bar;
    bar.first = pages.first;
    bar.up = pages.up;
    bar.down = pages.down;
    bar.tail = pages.tail;
    // These two depend on the total alone, whatever page is shown.
    bar.deleteAll = bar.exportAll = total > 0;
    return bar;
}

// Reduces each doubled "<" or "{" to one. Pairs are taken from the left, so "a<<b" becomes "a<b"
// and "<<<" becomes "<<".
std::wstring PellithRules::AsWritten(const std::wstring& shown) {
    std::wstring text;
    text.reserve(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        text += shown[i];
        if ((shown[i] == L'<' || shown[i] == L'{') && i + 1 < shown.size() && shown[i + 1] == shown[i])
            ++i;
    }
    return text;
}
