// The message manager's plain rules: what a tree node shows, which conversation it is, what the page
// bar allows, and which entries the period combo searches back to.
#pragma once

#include <string>

#include "chat/ChatHistoryPager.h"

class PellithRules {
public:
    // Pages of "tabsctn".
    static constexpr int kMembersPage = 0;
    static constexpr int kChatPage = 1;
    static constexpr int kMyInquiriesPage = 2;
    static constexpr int kTerminalPage = 3;
    static constexpr int kCommunitiesPage = 4;
    static constexpr int kDiscGroupsPage = 5;
    static constexpr int kRaveltoPage = 6;
    // The peer kind when no conversation is shown.
    static constexpr int kNoPeer = 5;

    // The page a node of the tree shows.
    static int PageOfNode(int nodeKind);
    // The conversation kind (0 member, 1 community, 2 discussion group, 3 web visitor) whose history a
    // node shows, or -1 for a node that is no conversation.
    static int ConversationOfNode(int nodeKind);

    struct Bar {
        bool first = false;
        bool up = false;
        bool down = false;
        bool tail = false;
        bool deleteAll = false;
        bool exportAll = false;
    };
    // The chat page's bar: nothing to page to while nothing is stored or loaded; delete and export
    // while the conversation has stored messages.
    static Bar ChatBar(int total, int page);

    // A row text as its sender wrote it: the rows show outside text with the mark-up openers
    // doubled, the clipboard gets them single.
    static std::wstring AsWritten(const std::wstring& shown);
};
