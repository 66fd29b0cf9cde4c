// Draws the pictures of the skins with cairo and writes them as PNG files into the skin folder given on
// the command line. Every picture is made here from shapes; none is copied.
#include "SkinArt.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace skinart {

std::vector<Picture>& Pictures() {
    static std::vector<Picture> pictures;
    return pictures;
}

Registrar::Registrar(std::vector<Picture> pictures) {
    for (auto& p : pictures)
        Pictures().push_back(std::move(p));
}

}  // namespace skinart

namespace {

bool Write(const std::string& folder, const skinart::Picture& picture) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    cairo_t* cr = cairo_create(surface);
    picture.draw(cr);
    cairo_destroy(cr);
    const std::string path = folder + "/" + picture.name;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok)
        std::fprintf(stderr, "skinart: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skinart <skin folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    for (const auto& picture : skinart::Pictures())
        ok &= Write(folder, picture);
    for (const auto& animation : skinart::Animations()) {
        const std::string path = folder + "/" + animation.name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        ok &= skinart::WriteGif(path, animation);
    }
    return ok ? 0 : 1;
}
