// fontsubset OUT FONT[#FACE] TEXT...
// Writes to OUT the font FONT (face FACE of a collection, 0 by default) cut down to the
// characters that the TEXT files hold, plus printable ASCII, keeping the layout features that
// shaping uses, so that joined Arabic letters and Devanagari clusters still work on what is left.
// Hinting is dropped: the renderer's own hinting does as well at game sizes and the file shrinks.
#include <hb-subset.h>
#include <hb.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

bool AddUtf8(hb_set_t* set, const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + static_cast<std::size_t>(n) > text.size()) return false;
        hb_codepoint_t c = n == 1 ? b : n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
        for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3Fu);
        hb_set_add(set, c);
        i += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: fontsubset OUT FONT[#FACE] TEXT...\n";
        return 2;
    }
    const std::string out = argv[1];
    std::string fontPath = argv[2];
    unsigned face = 0;
    if (const auto hash = fontPath.rfind('#'); hash != std::string::npos) {
        face = static_cast<unsigned>(std::stoul(fontPath.substr(hash + 1)));
        fontPath.resize(hash);
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(fontPath.c_str());
    if (!blob) {
        std::cerr << "fontsubset: cannot read " << fontPath << "\n";
        return 1;
    }
    hb_face_t* source = hb_face_create(blob, face);
    hb_blob_destroy(blob);
    if (hb_face_get_glyph_count(source) == 0) {
        std::cerr << "fontsubset: " << fontPath << " has no face " << face << "\n";
        return 1;
    }
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    hb_set_t* unicodes = hb_subset_input_unicode_set(input);
    for (hb_codepoint_t c = 0x20; c < 0x7F; ++c) hb_set_add(unicodes, c);
    for (int i = 3; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in || !AddUtf8(unicodes, text.str())) {
            std::cerr << "fontsubset: " << argv[i] << " is not readable UTF-8\n";
            return 1;
        }
    }
    // The subsetter's default layout features are the ones shaping applies by default (joining
    // forms, marks, conjuncts, vertical forms); optional ones (stylistic sets, discretionary
    // ligatures) would keep glyphs the game never asks for.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NO_HINTING);
    hb_face_t* subset = hb_subset_or_fail(source, input);
    hb_subset_input_destroy(input);
    hb_face_destroy(source);
    if (!subset) {
        std::cerr << "fontsubset: subsetting " << fontPath << " failed\n";
        return 1;
    }
    hb_blob_t* result = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(result, &length);
    const std::string tmp = out + ".part";
    std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
    file.write(data, static_cast<std::streamsize>(length));
    file.close();
    hb_blob_destroy(result);
    hb_face_destroy(subset);
    if (!file || std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::cerr << "fontsubset: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}
