// The guard in front of the 97-2003 reader: a shared string whose text goes on over two CONTINUE
// records is refused (the reader would read it wrongly or past its buffer); one CONTINUE is fine.
#include <gtest/gtest.h>

#include "CXlsGuard.h"

namespace {

void Put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Record(std::string& out, unsigned type, const std::string& data) {
    Put16(out, type);
    Put16(out, static_cast<unsigned>(data.size()));
    out += data;
}

// A table of one string of wide characters split into pieces of these lengths, each piece in a
// record of its own.
std::string TableOf(const std::vector<unsigned>& pieces) {
    unsigned total = 0;
    for (unsigned p : pieces)
        total += p;
    std::string stream;
    std::string sst;
    Put16(sst, 1);
    Put16(sst, 0);
    Put16(sst, 1);
    Put16(sst, 0);
    Put16(sst, total);
    sst += '\x01';
    sst += std::string(pieces[0] * 2, 'a');
    Record(stream, 0x00FC, sst);
    for (size_t i = 1; i < pieces.size(); ++i)
        Record(stream, 0x003C, std::string(1, '\x01') + std::string(pieces[i] * 2, 'b'));
    Record(stream, 0x000A, "");
    return stream;
}

TEST(XlsGuard, AStringOverMoreThanOneContinueIsRefused) {
    std::wstring error;
    EXPECT_TRUE(sheets::CXlsGuard::CheckStream(TableOf({4000}), error));
    EXPECT_TRUE(sheets::CXlsGuard::CheckStream(TableOf({4000, 4000}), error));
    EXPECT_FALSE(sheets::CXlsGuard::CheckStream(TableOf({4000, 4000, 10}), error));
    EXPECT_EQ(error, L"The workbook has a cell whose text is too long to be read");
    // A stream without a table, or cut short inside it, is the reader's to judge.
    EXPECT_TRUE(sheets::CXlsGuard::CheckStream(std::string("\x0A\x00\x00\x00", 4), error));
    const std::string table = TableOf({4000, 4000});
    EXPECT_TRUE(sheets::CXlsGuard::CheckStream(table.substr(0, table.size() / 2), error));
}

}  // namespace
