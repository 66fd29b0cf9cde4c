/*
 * Exercises XML loading and node walking on real files, since documents are loaded by path. Each
 * test gets a fresh temporary folder holding a sample face table, and the helper that writes files
 * records their paths so that teardown can empty the folder before removing it. The walking tests
 * load the table, select its root and go on to the children by name. The later tests write broken
 * or differently encoded files through the same helper and check either the decoded text or that
 * the document stays empty.
 */
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/CXmlDocument.h"
#include "foundation/TextConvert.h"

namespace {

// The table mixes in what a walk over "face" has to pass by: a comment, loose text, another
// element, and one that differs only in case. The id "12px" tries number reading on trailing
// letters, and the Chinese tip and folder name need real UTF-8 decoding.
const char kFaceConfig[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<faceconfig item_width=\"24\" item_height=\"24\" zoom_width=\"86\" zoom_height=\"86\" row=\"8\" "
    "col=\"15\">\n"
    "  <face id=\"0\" file=\"0.gif\" tip=\"微笑\"/>\n"
    "  <!-- retired faces keep their numbers -->\n"
    "  <Face id=\"99\" file=\"upper.gif\"/>\n"
    "  loose text\n"
    "  <face id=\"1\" file=\"1.gif\"/>\n"
    "  <other id=\"5\"/>\n"
    "  <face id=\"12px\" file=\"面孔/2.gif\"/>\n"
    "</faceconfig>\n";

class XmlDocument : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/korvane-xml-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        faceConfig_ = Write("FaceConfig.xml", kFaceConfig);
    }
    void TearDown() override {
        // rmdir removes only an empty folder, so the recorded files have to go first.
        for (const std::string& file : files_) {
            std::remove(file.c_str());
        }
        rmdir(folder_.c_str());
    }
    // The returned path is widened byte by byte, which is right only while the folder and the name
    // are plain ASCII. The text may hold anything.
    std::wstring Write(const std::string& name, const std::string& text) {
        std::string path = folder_ + "/" + name;
        // Binary mode and an explicit size keep the bytes as given. UTF-16 texts contain zero
        // bytes, which would cut a write that relied on a terminator.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        files_.push_back(path);
        return std::wstring(path.begin(), path.end());
    }

    std::string folder_;
    std::wstring faceConfig_;
    std::vector<std::string> files_;
};

}  // namespace

TEST_F(XmlDocument, ReadsTheFaceTableTheWayTheEmoticonTableWalksIt) {
    CXmlDocument document;
    // Folders may be separated by '\' as the program's paths are.
    std::wstring backslashed = faceConfig_;
    // Only the last separator is changed, so the path mixes both kinds.
    backslashed[backslashed.rfind(L'/')] = L'\\';
    ASSERT_TRUE(document.Load(backslashed.c_str()));
    CXmlNode root;
    ASSERT_TRUE(document.SelectSingleNode(L"/faceconfig", root));
    EXPECT_EQ(root.GetAttributeInt(L"item_width"), 24);
    EXPECT_EQ(root.GetAttributeInt(L"zoom_height"), 86);
    EXPECT_EQ(root.GetAttributeInt(L"col"), 15);
    // A missing attribute reads as 0, the same as one whose value is "0".
    EXPECT_EQ(root.GetAttributeInt(L"missing"), 0);

    std::vector<int> ids;
    std::vector<std::wstring> files;
    CXmlNode face;
    // The same node is both the starting point and the output, so FindNextSibling must finish with
    // the old element before it stores the new one.
    for (bool found = root.FindFirstChild(L"face", face); found;
         found = face.FindNextSibling(L"face", face)) {
        ids.push_back(face.GetAttributeInt(L"id"));
        files.push_back(face.GetAttribute(L"file"));
    }
    // Other elements, comments, text and the capitalised "Face" are skipped; "12px" reads as 12.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 12}));
    EXPECT_EQ(files, (std::vector<std::wstring>{L"0.gif", L"1.gif", L"面孔/2.gif"}));
    // The search that ended the loop found nothing and emptied the node it was called on.
    EXPECT_TRUE(face.IsEmpty());
    root.Release();
    document.Release();
}

TEST_F(XmlDocument, NamesCompareWithCase) {
    CXmlDocument document;
    ASSERT_TRUE(document.Load(faceConfig_.c_str()));
    CXmlNode root, node;
    ASSERT_TRUE(document.SelectSingleNode(L"/faceconfig", root));
    ASSERT_TRUE(root.FindFirstChild(L"Face", node));
    EXPECT_EQ(node.GetAttribute(L"id"), L"99");
    EXPECT_EQ(node.GetAttribute(nullptr), L"");
    EXPECT_FALSE(document.SelectSingleNode(L"/FaceConfig", node));
    EXPECT_TRUE(node.IsEmpty());  // a miss releases the output
    // The double slash searches at any depth, which is needed because this element is not the
    // root.
    EXPECT_TRUE(document.SelectSingleNode(L"//other", node));
    EXPECT_EQ(node.GetAttributeInt(L"id"), 5);
    // Comments are skipped by element names but can be found under the DOM's own name for them.
    EXPECT_TRUE(root.FindFirstChild(L"#comment", node));
}

TEST_F(XmlDocument, FailedLoadsLeaveTheDocumentEmpty) {
    CXmlDocument document;
    // A good load comes first, so an empty document after the broken one shows that the old
    // contents were dropped as well.
    ASSERT_TRUE(document.Load(faceConfig_.c_str()));
    // The face element is never closed, so the end tag that follows does not match it.
    std::wstring broken = Write("broken.xml", "<faceconfig><face id=\"1\"></faceconfig>");
    EXPECT_FALSE(document.Load(broken.c_str()));
    EXPECT_TRUE(document.IsEmpty());
    CXmlNode untouched;
    EXPECT_FALSE(document.SelectSingleNode(L"/faceconfig", untouched));

    EXPECT_FALSE(document.Load(L"/tmp/korvane-no-such-file.xml"));
    EXPECT_FALSE(document.Load(L""));
    EXPECT_FALSE(document.Load(nullptr));
}

TEST_F(XmlDocument, NodesOutliveTheirDocumentWrapper) {
    CXmlNode root;
    {
        CXmlDocument document;
        ASSERT_TRUE(document.Load(faceConfig_.c_str()));
        ASSERT_TRUE(document.SelectSingleNode(L"/faceconfig", root));
    }
    // The document wrapper was destroyed at the end of the block, so the node alone must keep the
    // tree alive for this read.
    EXPECT_EQ(root.GetAttributeInt(L"row"), 8);
}

namespace {

// UTF-8 text in another encoding, by the C library's converter.
std::string Encode(const char* encoding, const std::string& utf8) {
    iconv_t cd = iconv_open(encoding, "UTF-8");
    EXPECT_NE(cd, (iconv_t)-1) << encoding;
    // ASCII turned into UTF-16 grows the most among the encodings used here, to twice its size, so
    // four times the input plus 8 is enough for a single call.
    std::string out(utf8.size() * 4 + 8, '\0');
    // iconv takes a non-const input pointer. It moves both pointers forward and counts both sizes
    // down as it converts.
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* o = &out[0];
    size_t outLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), (size_t)-1) << encoding;
    iconv_close(cd);
    // outLeft is what remained unused. Ten ASCII letters into UTF-16LE start with 48 bytes, leave
    // 28 and keep 20.
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

TEST_F(XmlDocument, FilesInOtherEncodingsAreConvertedBeforeParsing) {
    struct Case {
        const char* name;
        const char* encoding;       // the bytes of the file, by the C library's name
        const char* declared;       // the declaration's encoding, or nullptr for none
        const char* byteOrderMark;  // in UTF-8, converted with the text
        const char* tip;
    };
    // "le-nobom" has neither a mark nor a declared encoding, so only its byte pattern shows that
    // it is UTF-16. The emoji lies outside the basic plane: it takes a surrogate pair in UTF-16
    // and four bytes in GB18030. Declared names appear in both cases because they are matched
    // without regard to it.
    const Case cases[] = {
        {"plain", "UTF-8", nullptr, "", "微笑"},
        {"bom8", "UTF-8", "utf-8", "\xEF\xBB\xBF", "微笑"},
        {"le", "UTF-16LE", "UTF-16", "\xEF\xBB\xBF", "微笑😀"},
        {"be", "UTF-16BE", "utf-16", "\xEF\xBB\xBF", "微笑😀"},
        {"le-nobom", "UTF-16LE", nullptr, "", "微笑"},
        {"be-nobom", "UTF-16BE", "utf-16", "", "微笑"},
        {"gb2312", "CP936", "gb2312", "", "微笑"},
        {"gbk", "CP936", "GBK", "", "鏡像"},
        {"gb18030", "GB18030", "GB18030", "", "微笑😀"},
        {"big5", "CP950", "big5", "", "微笑"},
        {"big5-upper", "CP950", "BIG5", "", "發送"},
        {"latin1", "ISO-8859-1", "ISO-8859-1", "", "café"},
    };
    for (const Case& c : cases) {
        std::string declaration = c.declared
                                      ? std::string("<?xml version=\"1.0\" encoding='") + c.declared + "'?>"
                                      : std::string("<?xml version=\"1.0\"?>");
        std::string utf8 = std::string(c.byteOrderMark) + declaration +
                           "\n<faceconfig row=\"8\"><face id=\"3\" tip=\"" + c.tip + "\"/></faceconfig>\n";
        // The mark goes through the converter with the rest, so EF BB BF comes out as FF FE in the
        // UTF-16LE file and as FE FF in the UTF-16BE one.
        std::wstring path = Write(std::string(c.name) + ".xml", Encode(c.encoding, utf8));
        CXmlDocument document;
        ASSERT_TRUE(document.Load(path.c_str())) << c.name;
        CXmlNode root, face;
        ASSERT_TRUE(document.SelectSingleNode(L"/faceconfig", root)) << c.name;
        EXPECT_EQ(root.GetAttributeInt(L"row"), 8) << c.name;
        ASSERT_TRUE(root.FindFirstChild(L"face", face)) << c.name;
        std::wstring expected;
        Utf8ToWide(c.tip, expected);
        EXPECT_EQ(face.GetAttribute(L"tip"), expected) << c.name;
    }
}

TEST_F(XmlDocument, AnEncodingThatCannotBeReadFailsTheLoad) {
    // Three separate reasons to refuse: a name no converter knows, a declaration that contradicts
    // the bytes, and a value without quotes, which is not well-formed XML.
    const char* files[] = {
        "<?xml version=\"1.0\" encoding=\"x-unknown\"?><a/>",
        "<?xml version=\"1.0\" encoding=\"utf-16\"?><a/>",  // no UTF-16 in these bytes
        "<?xml version=\"1.0\" encoding=gbk?><a/>",
    };
    int n = 0;
    for (const char* text : files) {
        std::wstring path = Write("bad" + std::to_string(n++) + ".xml", text);
        CXmlDocument document;
        EXPECT_FALSE(document.Load(path.c_str())) << text;
        EXPECT_TRUE(document.IsEmpty());
    }
    CXmlDocument document;
    EXPECT_FALSE(document.Load(L"/dev/null")) << "no regular file";
}
