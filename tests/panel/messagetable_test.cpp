// The main window's message table: every number the menus, workers and tips post has a row, found by
// the table's binary search (which only works while the rows stay in ascending order).
#include <gtest/gtest.h>

#include "core/mainwindow/MainFrame.h"

namespace {

TEST(MainFrameMessageTable, EveryPostedNumberHasARowAndTheRowsStayInOrder) {
    const UINT posted[] = {1128, 1129, 1133, 1134, 1135, 1136, 1137, 1138, 1141, 1143, 1225, 1226,
                           1228, 1230, 1235, 1236, 1237, 1238, 1239, 1240, 1241, 1244, 1245, 1246,
                           1247, 1248, 1249, 1250, 1251, 1252, 1263, 1264, 1266, 1269, 2024, 2025,
                           2026, 2028, 2029, 2030, 2031, 2032, 2038, 2039, 2051, 2056, 5024, 21525};
    for (UINT message : posted) {
        const MainFrame::MessageRow* row = MainFrame::FindMessageRow(message);
        ASSERT_NE(row, nullptr) << message;
        EXPECT_EQ(row->message, message);
    }
    for (UINT message : {1127u, 1130u, 1242u, 1270u, 2027u, 5023u}) {
        EXPECT_EQ(MainFrame::FindMessageRow(message), nullptr) << message;
    }
}

}  // namespace
