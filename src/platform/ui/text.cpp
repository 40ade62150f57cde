// Text metrics, line breaking, best fit and alignment.
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/translation.h"

namespace pg {

namespace {

// Turns a string into positioned lines inside a rect. Text is first brought to the current
// language by fill(), then malformed UTF-8 is replaced, breakLines() splits it using measured
// widths, and buildLayout() picks a font size and aligns the line boxes. layout() keeps the result
// under a key of its inputs, while preferredSize() runs the same breaking without keeping
// anything. Widths come from one measurer shared by all texts, and a serial number makes kept
// layouts notice when it is replaced.
Text::Measurer& measurerSlot() {
    static Text::Measurer m;
    return m;
}

// Bumped with every new measurer, so kept layouts made with the old metrics are made again.
std::uint64_t& measurerSerialSlot() {
    static std::uint64_t serial = 0;
    return serial;
}
std::uint64_t measurerSerial() { return measurerSerialSlot(); }

// Tolerance for float rounding, so a line measured a hair wider than its rect still counts as
// fitting.
constexpr float kFitSlack = 1e-3f;

}  // namespace

// Writes the shortest form, with six bits in each continuation byte. U+00E9 becomes C3 A9: 0xE9 >>
// 6 is 3, and the low six bits are 0x29.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string encodeUtf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) appendUtf8(out, c);
    return out;
}

// Needs i < s.size(). It moves i forward by at least one byte even on bad input, which is what
// ends the loops built on it.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const std::size_t n = s.size();
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    std::size_t extra = 0;
    char32_t cp = 0;
    if ((b >> 5) == 0x6) {
        extra = 1;
        cp = b & 0x1F;
    } else if ((b >> 4) == 0xE) {
        extra = 2;
        cp = b & 0x0F;
    } else if ((b >> 3) == 0x1E) {
        extra = 3;
        cp = b & 0x07;
    }
    // The whole sequence must lie inside s. A stray continuation byte has extra 0 and fails here
    // as well.
    bool ok = extra > 0 && i + extra < n;
    for (std::size_t k = 1; ok && k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) ok = false;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
        // Only the lead byte is skipped, so decoding resumes at the very next byte. A cut-off E2
        // 82 at the end gives two replacement characters, not one.
        ++i;
        return U'\uFFFD';
    }
    i += extra + 1;
    return cp;
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) out += nextCodePoint(s, i);
    return out;
}

namespace {

// Must agree with the ranges in appendUtf8, since normalised() compares it with the bytes actually
// read.
std::size_t utf8Length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

// The text as layout reads it: bytes that are not well-formed UTF-8 become what decodeUtf8 makes of
// them. Well-formed text (nearly all) is used as it stands, without a copy.
std::string_view normalised(std::string_view s, std::string& scratch) {
    bool same = true;
    for (std::size_t i = 0; i < s.size() && same;) {
        const std::size_t at = i;
        // A bad byte reads as U+FFFD, which needs three bytes though one was consumed, so it shows
        // up as a mismatch. An overlong form such as C0 80 does too: two bytes read, one needed.
        same = utf8Length(nextCodePoint(s, i)) == i - at;
    }
    // The returned view points into either s or scratch, so both must outlive its use.
    if (same) return s;
    scratch.clear();
    for (std::size_t i = 0; i < s.size();) appendUtf8(scratch, nextCodePoint(s, i));
    return scratch;
}

// Hands emit every line of well-formed text: one per '\n' or, with wrap and a width, broken at
// spaces where the next word would not fit, and between glyphs inside a word wider than a line.
// Its strings are kept from call to call, so laying out again builds nothing new.
// Returns whether a word wider than a line was broken.
template <class Emit>
bool breakLines(std::string_view all, std::string_view font, float size, float width, bool wrap, Emit&& emit) {
    bool broke = false;
    // Emitted views point into these strings or into the input and hold only during the call, so
    // emit must copy what it keeps.
    thread_local std::string line, candidate, piece, next;
    auto fits = [&](std::string_view s) { return Text::measure(font, size, s) <= width + kFitSlack; };
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = all.find('\n', start);
        // Text ending in '\n' gives a final empty line, and empty text gives one empty line, so
        // there is at least one line.
        std::string_view para = all.substr(start, (nl == std::string_view::npos ? all.size() : nl) - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        // Without a usable width, paragraphs stay whole instead of being cut into single glyphs.
        if (!wrap || width <= 0) {
            emit(para);
        } else {
            line.clear();
            std::size_t i = 0;
            bool any = false;
            while (i < para.size()) {
                std::size_t j = i;
                while (j < para.size() && para[j] != ' ') ++j;
                const std::string_view word = para.substr(i, j - i);
                candidate.assign(line);
                if (!line.empty()) candidate += ' ';
                candidate += word;
                if (fits(candidate)) {
                    line.swap(candidate);
                } else {
                    // With room for five glyphs, "ab cdefghij k" emits "ab", then "cdefg", and
                    // keeps "hij" as the open line, which "k" joins to make "hij k". A word that
                    // fits on a line by itself also passes through the loop below and comes out
                    // whole.
                    if (!line.empty()) {
                        emit(std::string_view(line));
                        any = true;
                        line.clear();
                    }
                    // A word wider than the line is broken between glyphs.
                    broke = broke || !fits(word);
                    piece.clear();
                    for (std::size_t k = 0; k < word.size();) {
                        const std::size_t at = k;
                        nextCodePoint(word, k);
                        const std::string_view glyph = word.substr(at, k - at);
                        next.assign(piece);
                        next += glyph;
                        // The empty check gives a glyph wider than the line a line to itself, so
                        // no empty piece is emitted.
                        if (!piece.empty() && !fits(next)) {
                            emit(std::string_view(piece));
                            any = true;
                            next.assign(glyph);
                        }
                        piece.swap(next);
                    }
                    line.swap(piece);
                }
                // The whole run of spaces is skipped and words are joined by one, so wrapping
                // turns "a  b" into "a b" and drops leading and trailing spaces.
                i = j;
                while (i < para.size() && para[i] == ' ') ++i;
            }
            // A paragraph that is blank or only spaces still takes up one line.
            if (!line.empty() || !any) emit(std::string_view(line));
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return broke;
}

}  // namespace

void Text::translateSource(bool pattern) {
    keyed_ = true;
    pattern_ = pattern;
    // For plain keyed text, text_ holds the source string at this point, and fill() moves it to
    // source_ if a translation exists.
    if (!pattern) shownIsSource_ = true;
    fill();
}

const std::string& Text::source() const {
    static const std::string none;
    // The source sits in text_ while it is itself on show and in source_ otherwise; shownIsSource_
    // tells which.
    return !keyed_ ? none : shownIsSource_ ? text_ : source_;
}

void Text::fill() const {
    language_ = lang::serial();
    if (pattern_) {
        lang::formatInto(text_, source_, values_);
    } else if (shownIsSource_) {
        // A translation lives in the table, so the English can move aside without a copy.
        const std::string_view shown = lang::translate(text_);
        // Compares addresses, not contents: getting its own characters back means there is nothing
        // to replace. Otherwise the swap parks "Play" in source_ and text_ takes the translation.
        if (shown.data() != text_.data()) {
            source_.swap(text_);
            text_.assign(shown);
            shownIsSource_ = false;
        }
    } else {
        const std::string_view shown = lang::translate(source_);
        if (shown.data() == source_.data()) {
            // What the swap leaves in source_ is the old translation, which is not read while
            // shownIsSource_ is true.
            text_.swap(source_);
            shownIsSource_ = true;
        } else {
            text_.assign(shown);
        }
    }
    ++revision_;
}

void Text::followLanguage() const {
    // Language changes are picked up lazily, when a layout or preferred size is next asked for.
    // Text that is not keyed stays as it is.
    if (keyed_ && language_ != lang::serial()) fill();
}

void Text::setMeasurer(Measurer measurer) {
    measurerSlot() = std::move(measurer);
    ++measurerSerialSlot();
}

float Text::measure(std::string_view font, float fontSize, std::string_view utf8) {
    if (auto& m = measurerSlot()) return m(font, fontSize, utf8);
    // Without a measurer, each code point has the same advance, so a two-byte letter counts once.
    std::size_t glyphs = 0;
    for (std::size_t i = 0; i < utf8.size(); ++glyphs) nextCodePoint(utf8, i);
    return static_cast<float>(glyphs) * kAdvanceFactor * fontSize;
}

void Text::setBestFitRange(int minSize, int maxSize) {
    // Keeps 1 <= min <= max, so a range of (20, 10) becomes 20 to 20 and the size search has a
    // valid end.
    bestFitMin_ = std::max(1, minSize);
    bestFitMax_ = std::max(bestFitMin_, maxSize);
    ++revision_;
}

const Text::Layout& Text::layout() const {
    followLanguage();
    const Rect r = rectTransform().rect();
    LayoutKey& k = layoutKey_;
    const std::uint64_t measurer = measurerSerial();
    // Each input that buildLayout() reads has to be both compared here and stored below, or a
    // change to it would return stale lines. The reference returned is to the kept layout, which a
    // later rebuild overwrites.
    if (k.valid && k.rect == r && k.fontSize == fontSize_ && k.alignment == alignment_ && k.wrap == wrap_ &&
        k.lineSpacing == lineSpacing_ && k.bestFit == bestFit_ && k.shrink == shrinkToFit_ && k.bestFitMin == bestFitMin_ &&
        k.bestFitMax == bestFitMax_ && k.measurer == measurer && k.text == text_ && k.font == font_)
        return layout_;
    buildLayout(r);
    k.text = text_;
    k.font = font_;
    k.fontSize = fontSize_;
    k.alignment = alignment_;
    k.wrap = wrap_;
    k.lineSpacing = lineSpacing_;
    k.bestFit = bestFit_;
    k.shrink = shrinkToFit_;
    k.bestFitMin = bestFitMin_;
    k.bestFitMax = bestFitMax_;
    k.rect = r;
    k.measurer = measurer;
    k.valid = true;
    return layout_;
}

bool Text::layOutLines(int size, float width) const {
    Layout& l = layout_;
    l.fontSize = size;
    l.lineHeight = static_cast<float>(size) * kLineHeightFactor * lineSpacing_;
    l.size = {};
    std::size_t n = 0;
    thread_local std::string clean;
    const bool broke = breakLines(normalised(text_, clean), font_, static_cast<float>(size), width, wrap_, [&](std::string_view s) {
        const float w = measure(font_, static_cast<float>(size), s);
        l.size.x = std::max(l.size.x, w);
        // Reuses the lines of the previous pass and their string storage, since a size search may
        // run this many times. The boxes stay at the origin until buildLayout() places them.
        if (n == l.lines.size()) l.lines.emplace_back();
        Line& line = l.lines[n++];
        line.text.assign(s);
        line.box = {0, 0, w, l.lineHeight};
    });
    l.lines.resize(n);
    l.size.y = l.lineHeight * static_cast<float>(n);
    return broke;
}

void Text::buildLayout(const Rect& r) const {
    if (bestFit_) {
        // The largest size that fits without breaking a word, else the smallest.
        for (int s = bestFitMax_;; --s) {
            const bool broke = layOutLines(s, r.width);
            // Wrapped lines already keep to the width unless a word was broken, so width is tested
            // only without wrapping.
            const bool fits = !broke && layout_.size.y <= r.height + kFitSlack && (wrap_ || layout_.size.x <= r.width + kFitSlack);
            // Each pass overwrites layout_, so stopping leaves the chosen size in place. With a
            // range of 10 to 14 where 12 fits, it lays out 14, 13 and 12.
            if (fits || s <= bestFitMin_) break;
        }
    } else if (shrinkToFit_) {
        // Rounded up so shrinking does not go below the allowed share of the font size, and never
        // below 1.
        const int floor = std::max(1, static_cast<int>(std::ceil(static_cast<float>(fontSize_) * kShrinkFloor)));
        for (int s = fontSize_;; --s) {
            const bool broke = layOutLines(s, r.width);
            // One line fits when its glyphs do (the line box's leading may pass the rect).
            const float tall = layout_.lines.size() == 1 ? static_cast<float>(s) : layout_.size.y;
            const bool fits = !broke && tall <= r.height + kFitSlack && layout_.size.x <= r.width + kFitSlack;
            if (fits || s <= floor) break;
        }
    } else {
        layOutLines(fontSize_, r.width);
    }
    Layout& out = layout_;
    const int a = static_cast<int>(alignment_);
    // Alignment values run row by row from the top, three to a row, so 5 is row 1, column 2:
    // middle right.
    const int row = a / 3, col = a % 3;
    // Y grows upward. In a rect from 0 to 100, a middle block of two 30-unit lines starts at top
    // 80, putting the boxes at y 50 and 20. Text taller than the rect spills at the bottom, both
    // ends or the top, by row.
    float top = row == 0 ? r.yMax() : row == 1 ? r.y + (r.height + out.size.y) * 0.5f : r.y + out.size.y;
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        Rect& b = out.lines[i].box;
        b.y = top - out.lineHeight * static_cast<float>(i + 1);
        b.x = col == 0 ? r.x : col == 1 ? r.x + (r.width - b.width) * 0.5f : r.xMax() - b.width;
    }
}

Vec2 Text::preferredSize(float width) const {
    followLanguage();
    Vec2 s;
    // Uses the set font size, ignoring best fit and shrinking, and leaves the kept layout alone.
    // The width matters only when wrapping is on and it is above zero.
    const float size = static_cast<float>(fontSize_);
    const float lineH = size * kLineHeightFactor * lineSpacing_;
    std::size_t lines = 0;
    thread_local std::string clean;
    breakLines(normalised(text_, clean), font_, size, width, wrap_, [&](std::string_view l) {
        s.x = std::max(s.x, measure(font_, size, l));
        ++lines;
    });
    s.y = lineH * static_cast<float>(lines);
    return s;
}

}  // namespace pg
