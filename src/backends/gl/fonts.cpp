// FreeType faces, advances with the icon fallback, and distance-field glyph bitmaps.
#include "backends/gl/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "platform/core/journal.h"
#include "platform/ui/text.h"

namespace pg::gl {

namespace {

// Loads a text face and an icon face once, then answers two kinds of question about them: how wide
// a text is and what a glyph looks like. Characters resolve to a face, a glyph index and an
// advance in em, cached per asked face, and measuring sums those advances. The two render methods
// take such a resolved glyph and share the faces' current pixel size, which FreeType keeps between
// calls, so each must leave a correct record of it in sdfFace.
std::vector<std::string> candidatePaths(const char* file, const char* systemDir) {
    std::vector<std::string> out;
    if (const char* dir = std::getenv("PG_FONT_DIR"); dir && *dir) out.push_back(std::string(dir) + "/" + file);
    out.push_back(std::string(systemDir) + "/" + file);
    out.push_back(std::string("/usr/share/fonts/truetype/") + file);
    return out;
}

bool meansIconFont(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("awesome") != std::string::npos || lower.find("icon") != std::string::npos;
}

}  // namespace

struct FontLibrary::Impl {
    struct Face {
        FT_Face ft = nullptr;
        float ascender = 0.8f, descender = -0.2f;
        std::array<GlyphRef, 128> ascii{};
        // Kept apart from the glyphs because a result without a face is a valid answer too, and is
        // cached like the others.
        std::array<bool, 128> asciiKnown{};
        std::unordered_map<char32_t, GlyphRef> other;
    };
    FT_Library lib = nullptr;
    Face faces[2];
    int sdfFace = -1;  // face whose size is currently set for SDF rendering

    // The first path that exists and opens wins; an unreadable file is logged and the next one
    // tried. On failure the slot keeps its null face, which hasFace reports.
    bool load(int slot, const std::vector<std::string>& paths) {
        for (const std::string& p : paths) {
            std::error_code ec;
            if (!std::filesystem::exists(p, ec)) continue;
            FT_Face f = nullptr;
            if (FT_New_Face(lib, p.c_str(), 0, &f) != 0) {
                log::error("font file unreadable: " + p);
                continue;
            }
            Face& face = faces[slot];
            face.ft = f;
            // Metrics are stored in em, so they scale with any font size: 1,900 units in an em of
            // 2,048 become about 0.93.
            const float em = static_cast<float>(f->units_per_EM > 0 ? f->units_per_EM : 2048);
            face.ascender = static_cast<float>(f->ascender) / em;
            face.descender = static_cast<float>(f->descender) / em;
            return true;
        }
        log::error("font not found: " + (paths.empty() ? std::string("?") : paths.back()));
        return false;
    }

    // Looks in this one face only. The result has a negative face when the slot is empty, the
    // character is absent (index 0) or its advance can't be read, and resolve relies on that to
    // fall back.
    GlyphRef own(int slot, char32_t cp) {
        Face& face = faces[slot];
        GlyphRef g;
        if (!face.ft) return g;
        const FT_UInt index = FT_Get_Char_Index(face.ft, cp);
        if (index == 0) return g;
        // FT_LOAD_NO_SCALE gives the advance in font units, independent of the pixel size the
        // render methods last set.
        FT_Fixed adv = 0;
        if (FT_Get_Advance(face.ft, index, FT_LOAD_NO_SCALE, &adv) != 0) return g;
        g.face = slot;
        g.index = index;
        g.advance = static_cast<float>(adv) / static_cast<float>(face.ft->units_per_EM);
        return g;
    }

    GlyphRef resolve(int slot, char32_t cp) {
        if (cp < 0x20 || cp == 0x7f) return {};  // control characters take no room
        GlyphRef g = own(slot, cp);
        // The slots are 0 and 1, so 1 - slot is the other face. The result then names the face
        // that has the glyph, not the one asked for, and rendering must use that.
        if (g.face < 0) g = own(1 - slot, cp);
        if (g.face < 0 && faces[slot].ft) {
            // Nobody has it: the asked face's missing-glyph box, so the gap is visible.
            g.face = slot;
            g.index = 0;
            FT_Fixed adv = 0;
            FT_Get_Advance(faces[slot].ft, 0, FT_LOAD_NO_SCALE, &adv);
            g.advance = static_cast<float>(adv) / static_cast<float>(faces[slot].ft->units_per_EM);
        }
        // In the text face a space or no-break space is half as wide as the digit 0: a digit of
        // 0.6 em gives 0.3 em. Without a digit the glyph's own advance stays.
        if (slot == kTextFace && (cp == U' ' || cp == 0xA0) && faces[slot].ft) {
            const GlyphRef digit = own(slot, U'0');
            if (digit.face >= 0) g.advance = digit.advance * 0.5f;
        }
        return g;
    }
};

FontLibrary& FontLibrary::shared() {
    static FontLibrary lib;
    return lib;
}

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->lib) != 0) {
        log::error("FreeType did not start; texts are not drawn");
        // With no library no face is loaded, so hasFace stays false and the render methods return
        // false.
        impl_->lib = nullptr;
        return;
    }
    impl_->load(kTextFace, candidatePaths("DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu"));
    impl_->load(kIconFace, candidatePaths("fontawesome-webfont.ttf", "/usr/share/fonts/truetype/font-awesome"));
}

FontLibrary::~FontLibrary() {
    // Faces go first: FT_Done_FreeType releases the faces still open, and their handles would be
    // dead afterwards.
    for (auto& f : impl_->faces)
        if (f.ft) FT_Done_Face(f.ft);
    if (impl_->lib) FT_Done_FreeType(impl_->lib);
}

bool FontLibrary::hasFace(int face) const { return face >= 0 && face < 2 && impl_->faces[face].ft; }

int FontLibrary::faceFor(std::string_view fontName) const { return meansIconFont(fontName) ? kIconFace : kTextFace; }

// An unknown face number counts as the text face. The cache belongs to the asked face, so the same
// character can resolve differently in each.
FontLibrary::GlyphRef FontLibrary::glyph(int face, char32_t cp) {
    if (face < 0 || face > 1) face = kTextFace;
    Impl::Face& f = impl_->faces[face];
    if (cp < 128) {
        if (!f.asciiKnown[cp]) {
            f.ascii[cp] = impl_->resolve(face, cp);
            f.asciiKnown[cp] = true;
        }
        return f.ascii[cp];
    }
    auto it = f.other.find(cp);
    if (it != f.other.end()) return it->second;
    const GlyphRef g = impl_->resolve(face, cp);
    f.other.emplace(cp, g);
    return g;
}

float FontLibrary::ascender(int face) const { return hasFace(face) ? impl_->faces[face].ascender : 0.8f; }
float FontLibrary::descender(int face) const { return hasFace(face) ? impl_->faces[face].descender : -0.2f; }

// Returns the plain sum of advances times the font size, without kerning or line breaking:
// advances of 0.6 and 0.7 em at size 20 give 26. Control characters, line feeds included, add
// nothing.
float FontLibrary::measure(std::string_view fontName, float fontSize, std::string_view utf8) {
    const int face = faceFor(fontName);
    float em = 0;
    bool ascii = true;
    // One byte of 0x80 or above means multi-byte characters, so the whole text is then decoded by
    // code point; nextCodePoint moves i forward.
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        for (char c : utf8) em += glyph(face, static_cast<unsigned char>(c)).advance;
    } else {
        for (std::size_t i = 0; i < utf8.size();) em += glyph(face, nextCodePoint(utf8, i)).advance;
    }
    return em * fontSize;
}

namespace {

bool copyBitmap(const FT_GlyphSlot slot, FontLibrary::Bitmap& out) {
    const FT_Bitmap& b = slot->bitmap;
    out.width = static_cast<int>(b.width);
    out.height = static_cast<int>(b.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    // Only 8-bit grey rows can be copied below. Another pixel mode succeeds only when the bitmap
    // is empty.
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY) return out.width == 0 || out.height == 0;
    for (int y = 0; y < out.height; ++y) {
        // Rows in FreeType's buffer lie pitch bytes apart, which may be more than the width; the
        // copy packs them without gaps.
        const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
        std::copy(row, row + out.width, out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    return true;
}

}  // namespace

bool FontLibrary::renderSdf(const GlyphRef& glyph, Bitmap& out) {
    if (!hasFace(glyph.face)) return false;
    FT_Face f = impl_->faces[glyph.face].ft;
    // The size is set only when the face changes or renderCoverage has reset the record, so a run
    // of glyphs from one face sets it once.
    if (impl_->sdfFace != glyph.face) {
        FT_Set_Pixel_Sizes(f, 0, kSdfPixelSize);
        impl_->sdfFace = glyph.face;
    }
    if (FT_Load_Glyph(f, glyph.index, FT_LOAD_NO_HINTING) != 0) return false;
    // An outline without points has nothing to render. It counts as success with an empty bitmap,
    // so callers can tell a blank from a failure.
    if (f->glyph->format == FT_GLYPH_FORMAT_OUTLINE && f->glyph->outline.n_points == 0) {
        out = Bitmap{};  // blank glyph (space)
        return true;
    }
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_SDF) != 0) return false;
    return copyBitmap(f->glyph, out);
}

bool FontLibrary::renderCoverage(const GlyphRef& glyph, int pixelSize, Bitmap& out) {
    if (!hasFace(glyph.face) || pixelSize <= 0) return false;
    FT_Face f = impl_->faces[glyph.face].ft;
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize));
    // This face no longer has the distance-field size, so the next renderSdf must set it again;
    // otherwise its glyphs would come out at pixelSize.
    impl_->sdfFace = -1;
    if (FT_Load_Glyph(f, glyph.index, FT_LOAD_NO_HINTING) != 0) return false;
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    return copyBitmap(f->glyph, out);
}

// Needs both faces, since measuring may fall back from one to the other. If either is absent it
// returns false and leaves the current measurer in place.
bool FontLibrary::installTextMeasurer() {
    FontLibrary& lib = shared();
    if (!lib.hasFace(kTextFace) || !lib.hasFace(kIconFace)) return false;
    Text::setMeasurer([](std::string_view font, float size, std::string_view utf8) {
        return FontLibrary::shared().measure(font, size, utf8);
    });
    return true;
}

}  // namespace pg::gl
