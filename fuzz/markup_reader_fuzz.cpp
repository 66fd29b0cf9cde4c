// The chat mark-up reader over arbitrary received bodies, into real text services: the first byte says
// whether the body is compressed, the rest is the body. Whatever comes, the box's content written back
// is mark-up the reader reads again without surprises.
#include <cstdint>
#include <cstdio>
#include <string>

#include "chat/CChatMarkup.h"
#include "chat/MarkupRenderer.h"
#include "chat/RichEditOperations.h"

namespace {

const CFaceTable& Faces() {
    static CFaceTable table = [] {
        CFaceTable t;
        std::string path = "/tmp/korvane-markup-fuzz-faces.xml";
        if (FILE* f = std::fopen(path.c_str(), "w")) {
            std::fputs(
                "<faceconfig row=\"7\" col=\"15\"><face id=\"1\" file=\"face/1.png\"/>"
                "<face id=\"12\" file=\"face/12.png\"/><face id=\"1000\" "
                "file=\"face/1000.png\"/></faceconfig>",
                f);
            std::fclose(f);
        }
        t.LoadConfig(std::wstring(path.begin(), path.end()).c_str());
        return t;
    }();
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::wstring markup;
    if (!CChatMarkup::FromBody(body, (data[0] & 1) != 0, markup)) {
        return 0;
    }
    for (auto source : {CChatMarkup::Source::Local, CChatMarkup::Source::Received}) {
        CChatMarkup::Read(markup, Faces(), source);
    }
    IUnknown* unknown = nullptr;
    if (FAILED(CreateTextServices(nullptr, nullptr, &unknown))) {
        return 0;
    }
    ITextServices* ts = nullptr;
    unknown->QueryInterface(IID_ITextServices, reinterpret_cast<void**>(&ts));
    unknown->Release();
    // Without a host no object is created: the text runs alone go into the box.
    RenderMarkup(ts, nullptr, markup, Faces(), MarkupRenderOptions{});
    std::wstring written;
    RichEditToMessageText(ts, written);
    for (const MarkupPiece& piece : CChatMarkup::Read(written, CFaceTable())) {
        if (piece.kind != MarkupPiece::Text) {
            __builtin_trap();  // an empty table and no objects: only text can come back
        }
    }
    ts->Release();
    return 0;
}
