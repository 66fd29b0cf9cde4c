// The inquiry record tabs on a real store file: paging in the tab's page size, the snapshot that
// keeps pages stable while inquiries arrive, the read marks and filter, the search and the labels.
#include <gtest/gtest.h>

#include <string>

#include "foundation/ShowHtmlEscape.h"
#include "history/InquiryTab.h"
#include "history/PellithRules.h"
#include "tests/recordstore/StoreFixture.h"

namespace {

class InquiryTabTest : public StoreTest {
protected:
    // Received inquiries with models "M0".."Mn-1", each newer than the one before; every third read.
    void AddReceived(int count, int firstIndex = 0) {
        for (int i = firstIndex; i < firstIndex + count; ++i) {
            std::string model = "M" + std::to_string(i), e;
            std::string contact = "联系人", url, comp = "公司";
            InsertRecvXunjiaInfo(model, 1700000000 + i, e, e, e, e, e, 0, 9000 + i, contact, e, e, e, e, 0,
                                 77, e, i % 3 == 0 ? 1 : 0, 0, 0, url, comp, e);
        }
    }
    static std::string Models(const InquiryTab::Rows& rows) {
        std::string text;
        if (rows)
            for (const auto& record : rows->received)
                text += record->IcModel + " ";
        return text;
    }
};

TEST_F(InquiryTabTest, FortyFiveReceivedInquiriesPageInTwentiesNewestFirst) {
    AddReceived(45);
    InquiryTab tab(InquiryTab::kTerminal);
    const auto first = tab.Load();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 20u);
    EXPECT_EQ(first->received.front()->IcModel, "M44");
    EXPECT_EQ(tab.Pages(), 3);
    EXPECT_FALSE(tab.First());  // already on page 1
    const InquiryTab::Bar bar = tab.PageBar();
    EXPECT_FALSE(bar.first || bar.up);
    EXPECT_TRUE(bar.down && bar.tail);
    EXPECT_EQ(Models(tab.Last()), "M4 M3 M2 M1 M0 ");
    EXPECT_EQ(tab.Page(), 3);
    EXPECT_FALSE(tab.Next());
    EXPECT_EQ(tab.Previous()->size(), 20u);
    EXPECT_EQ(tab.Page(), 2);
    EXPECT_EQ(tab.Unread(), 30);
}

TEST_F(InquiryTabTest, ArrivalsAreNewUntilTheRefreshTakesThemIn) {
    AddReceived(10);
    InquiryTab tab(InquiryTab::kTerminal);
    tab.Load();
    ASSERT_NE(tab.Snapshot(), 0);
    AddReceived(2, 10);
    tab.Arrived(1);
    tab.Arrived(1);
    EXPECT_EQ(tab.Label(),
              L"有<c #F12C20><b> 2 </b></c>条新询价,共有<c #F12C20><b> 12 </b></c>条询价，其中"
              L"<c #F12C20><b> 8 </b></c>条未读");
    // The pages still end at the snapshot; marking all read leaves the two new ones unread.
    tab.Count();
    EXPECT_EQ(tab.Total(), 10);
    tab.MarkAllRead();
    EXPECT_EQ(tab.Unread(), 2);
    const auto rows = tab.Refresh();
    EXPECT_EQ(tab.Total(), 12);
    EXPECT_EQ(tab.New(), 0);
    EXPECT_EQ(tab.Unread(), 2);
    EXPECT_EQ(rows->received.front()->IcModel, "M11");
    EXPECT_EQ(tab.Label(), L"共有<c #F12C20><b> 12 </b></c>条询价，其中<c #F12C20><b> 2 </b></c>条未读");
    EXPECT_EQ(InquiryTab::TitleCount(InquiryTab::AllUnread(InquiryTab::kTerminal)),
              L"<c #F12C20><b>(2)</b></c>");
}

TEST_F(InquiryTabTest, TheReadFilterOneReadMarkAndTheSearch) {
    AddReceived(6);  // M0 and M3 read
    InquiryTab tab(InquiryTab::kTerminal);
    tab.Load();
    EXPECT_EQ(Models(tab.SetReadFilter(false)), "M5 M4 M2 M1 ");
    tab.MarkRead(tab.SetReadFilter(false)->received.front()->Id);
    EXPECT_EQ(tab.Unread(), 3);
    EXPECT_EQ(Models(tab.SetReadFilter(false)), "M4 M2 M1 ");
    EXPECT_EQ(Models(tab.SetReadFilter(true)), "M5 M4 M3 M2 M1 M0 ");
    // The model is matched literally, in any case of its Latin letters.
    EXPECT_EQ(Models(tab.Search("m2", 0)), "M2 ");
    EXPECT_EQ(Models(tab.Search("%", 0)), "");
    EXPECT_EQ(tab.Total(), 0);
    EXPECT_FALSE(tab.PageBar().down);
}

TEST_F(InquiryTabTest, NothingStoredShowsNothingToPageAndPlainTitles) {
    for (InquiryTab::Kind kind : {InquiryTab::kMine, InquiryTab::kTerminal, InquiryTab::kRavelto}) {
        InquiryTab tab(kind);
        const auto rows = tab.Load();
        ASSERT_TRUE(rows) << kind;  // the list is emptied
        EXPECT_TRUE(rows->empty()) << kind;
        const InquiryTab::Bar bar = tab.PageBar();
        EXPECT_FALSE(bar.first || bar.up || bar.down || bar.tail) << kind;
    }
    EXPECT_EQ(InquiryTab::TitleCount(InquiryTab::AllUnread(InquiryTab::kRavelto)), L"");
    EXPECT_EQ(InquiryTab(InquiryTab::kMine).Label(), L"共有<c #F12C20><b> 0 </b></c>条询价");
}

// The rows show outside text with its mark-up openers doubled; a copied field gives back what was written.
TEST(InquiryRowCopy, ACopiedFieldIsTheTextAsWritten) {
    for (const wchar_t* written :
         {L"LM358", L"<b>LM358</b>", L"{c #ff0000}红{/c}", L"<<{{", L"a<", L"{", L""})
        EXPECT_EQ(PellithRules::AsWritten(EscapeShowHtml(written)), written) << written;
}

}  // namespace
