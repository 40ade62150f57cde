// UI text: a string in a named font and size, aligned in its rect, wrapped and fitted by a simple metric.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/graphic.h"

namespace pg {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// Text laid out in its rect. Without a drawing backend every glyph advances 0.55 x the font size and
// a line is 1.2 x the size (times lineSpacing); a backend that knows the real fonts installs a
// measurer, and layout, wrapping and best fit then follow the real widths. Lines that do not fit the
// rect's height are kept (they overflow below); a word longer than a line is broken between glyphs.
class Text : public Graphic {
public:
    static constexpr const char* kDefaultFont = "DejaVuSans";
    static constexpr const char* kIconFont = "FontAwesome";  // U+F00C is its check mark
    static constexpr float kAdvanceFactor = 0.55f;
    static constexpr float kLineHeightFactor = 1.2f;

    // Width in local units of one line of UTF-8 text in a font at a size.
    using Measurer = std::function<float(std::string_view font, float fontSize, std::string_view utf8)>;
    // Installed by the drawing backend; an empty function goes back to the simple metric.
    static void setMeasurer(Measurer measurer);
    static float measure(std::string_view font, float fontSize, std::string_view utf8);

    // What the player sees: the text set, in the player's language (see platform/ui/translation.h).
    const std::string& text() const {
        followLanguage();
        return text_;
    }
    // The English text (or pattern) as it was set, or empty for a text set with setTranslated.
    const std::string& source() const;
    // The English text, shown translated and translated again when the language changes. Its strings
    // keep their memory: a text set every frame allocates only when it outgrows what it held, and a
    // text shown as it was set (English, numbers) is held once.
    void setText(std::string&& s) {
        text_ = std::move(s);
        translateSource(false);
    }
    void setText(std::string_view s) {
        text_.assign(s);
        translateSource(false);
    }
    void setText(const char* s) { setText(std::string_view(s)); }
    // A text built from values: the English pattern's "{0}", "{1}"... filled in after it is
    // translated ("Level {0}"), and filled in again when the language changes.
    void setText(std::string_view englishPattern, std::initializer_list<std::string_view> values) {
        source_.assign(englishPattern);
        shownIsSource_ = false;
        values_.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) values_[i].assign(values.begin()[i]);
        translateSource(true);
    }
    // A text already in the player's language (built by lang::format, or part of a translated text),
    // shown as it stands.
    void setTranslated(std::string_view s) {
        keyed_ = false;
        text_.assign(s);
        ++revision_;
    }
    const std::string& font() const { return font_; }
    void setFont(std::string name) {
        font_ = std::move(name);
        ++revision_;
    }
    int fontSize() const { return fontSize_; }
    void setFontSize(int size) {
        fontSize_ = size > 0 ? size : 1;
        ++revision_;
    }
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a) {
        alignment_ = a;
        ++revision_;
    }
    // Break lines at the rect's width (otherwise lines only break at '\n' and run past the sides).
    bool wrap() const { return wrap_; }
    void setWrap(bool on) {
        wrap_ = on;
        ++revision_;
    }
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s) {
        lineSpacing_ = s;
        ++revision_;
    }
    // With best fit the largest size in [min, max] whose lines fit the rect, breaking no word, is used
    // instead of fontSize.
    bool bestFit() const { return bestFit_; }
    void setBestFit(bool on) {
        bestFit_ = on;
        ++revision_;
    }
    // Without best fit, a text whose words would be broken or whose lines would leave its rect is
    // drawn smaller, down to kShrinkFloor of its size: a longer translation still fits its box.
    static constexpr float kShrinkFloor = 0.5f;
    bool shrinkToFit() const { return shrinkToFit_; }
    void setShrinkToFit(bool on) {
        shrinkToFit_ = on;
        ++revision_;
    }
    int bestFitMin() const { return bestFitMin_; }
    int bestFitMax() const { return bestFitMax_; }
    void setBestFitRange(int minSize, int maxSize);

    struct Line {
        std::string text;  // UTF-8, without the break
        Rect box;          // local units: x at the line's first glyph, y at the bottom of the line box
    };
    struct Layout {
        int fontSize = 0;  // the size used (best fit may change it)
        float lineHeight = 0;
        std::vector<Line> lines;
        Vec2 size;  // width of the widest line, height of all lines
    };
    // The lines as they are drawn, in the object's local units. Kept until the text, its settings,
    // its rect or the measurer change, so a backend asking every frame costs nothing.
    const Layout& layout() const;
    // Changes with every setting above (string, font, size, alignment, wrap, spacing, fit); the rect
    // and colour are not counted.
    std::uint64_t revision() const { return revision_; }
    // Size the text needs at fontSize: one line per '\n' (or wrapped at width when width > 0).
    Vec2 preferredSize(float width = 0) const;

private:
    // With pattern, source_ holds it; otherwise text_ holds the English as set.
    void translateSource(bool pattern);
    void fill() const;
    // A keyed text laid out in an earlier language is translated again.
    void followLanguage() const;

    // Lays out into layout_, reusing its lines and their strings: a text that changes every frame
    // (a countdown, a typed line) is laid out again without touching the heap once it has run.
    void buildLayout(const Rect& r) const;
    // Returns whether a word was broken between glyphs.
    bool layOutLines(int size, float width) const;

    // What the kept layout was made from.
    struct LayoutKey {
        std::string text, font;
        int fontSize = 0, bestFitMin = 0, bestFitMax = 0;
        TextAnchor alignment{};
        bool wrap = false, bestFit = false, shrink = false, valid = false;
        float lineSpacing = 0;
        Rect rect;
        std::uint64_t measurer = 0;
    };
    mutable Layout layout_;
    mutable LayoutKey layoutKey_;

    mutable std::string text_;
    // The English while text_ shows a translation; while the text shows its English, text_ holds it.
    mutable std::string source_;
    mutable bool shownIsSource_ = false;
    std::vector<std::string> values_;
    bool keyed_ = false, pattern_ = false;
    mutable std::uint64_t language_ = 0;
    std::string font_ = kDefaultFont;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    float lineSpacing_ = 1;
    bool bestFit_ = false;
    bool shrinkToFit_ = false;
    int bestFitMin_ = 10;
    int bestFitMax_ = 40;
    mutable std::uint64_t revision_ = 0;
};

// Code points of UTF-8 text; malformed bytes count as one U+FFFD each.
std::u32string decodeUtf8(std::string_view utf8);
// The code point starting at byte i, read as decodeUtf8 reads it, and i moved past it: a way through
// text that builds nothing.
char32_t nextCodePoint(std::string_view utf8, std::size_t& i);

// UTF-8 bytes of code points, e.g. an icon font's glyph for a label.
void appendUtf8(std::string& out, char32_t cp);
std::string encodeUtf8(std::u32string_view text);
inline std::string encodeUtf8(char32_t cp) { return encodeUtf8(std::u32string_view(&cp, 1)); }

}  // namespace pg
