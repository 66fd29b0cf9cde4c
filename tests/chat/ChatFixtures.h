// Each chat test gets its own folders, the image-object server registered, an emoticon table of a few
// faces drawn for the test, and boxes made of real text services.
#pragma once

#include "../imageole/ImageFixtures.h"
#include "../richedit/RichEditFixtures.h"
#include "chat/CFaceTable.h"

namespace fixtures {

class ChatTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        faceDir_ = folder_ / "faces";
        fs::create_directories(faceDir_);
        std::string xml =
            "<faceconfig item_width=\"28\" item_height=\"28\" zoom_width=\"84\" zoom_height=\"84\" "
            "row=\"7\" col=\"15\">";
        for (int id : {1, 5, 12, 1000}) {
            fs::path picture = faceDir_ / (std::to_string(id) + ".png");
            WriteSolid(picture, 20, 20, 0xFF000000u | static_cast<unsigned>(id * 40));
            xml += "<face id=\"" + std::to_string(id) + "\" file=\"" + picture.string() + "\"/>";
        }
        xml += "</faceconfig>";
        WriteBytes(folder_ / "FaceConfig.xml", xml);
        ASSERT_TRUE(faces.LoadConfig((folder_ / "FaceConfig.xml").wstring().c_str()));
        picture_ = folder_ / "picture.png";
        WriteSolid(picture_, 30, 20, 0xFF00FF00u);
    }
    CFaceTable faces;
    fs::path faceDir_;
    fs::path picture_;
};

}  // namespace fixtures
