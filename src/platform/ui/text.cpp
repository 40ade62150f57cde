// Text metrics, line breaking, best fit and alignment.
#include "platform/ui/text.h"

#include <algorithm>

namespace pg {

namespace {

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

constexpr float kFitSlack = 1e-3f;

}  // namespace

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

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += static_cast<char32_t>(b);
            ++i;
            continue;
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
        bool ok = extra > 0 && i + extra < n;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += extra + 1;
    }
    return out;
}

void Text::setMeasurer(Measurer measurer) {
    measurerSlot() = std::move(measurer);
    ++measurerSerialSlot();
}

float Text::measure(std::string_view font, float fontSize, std::string_view utf8) {
    if (auto& m = measurerSlot()) return m(font, fontSize, utf8);
    return static_cast<float>(decodeUtf8(utf8).size()) * kAdvanceFactor * fontSize;
}

void Text::setBestFitRange(int minSize, int maxSize) {
    bestFitMin_ = std::max(1, minSize);
    bestFitMax_ = std::max(bestFitMin_, maxSize);
    ++revision_;
}

std::vector<std::string> Text::breakLines(float size, float width) const {
    std::vector<std::string> lines;
    const std::u32string all = decodeUtf8(text_);
    std::size_t start = 0;
    while (true) {
        std::size_t nl = all.find(U'\n', start);
        std::u32string_view para(all.data() + start, (nl == std::u32string::npos ? all.size() : nl) - start);
        if (!para.empty() && para.back() == U'\r') para.remove_suffix(1);
        if (!wrap_ || width <= 0) {
            lines.push_back(encodeUtf8(para));
        } else {
            auto fits = [&](std::u32string_view s) { return measure(font_, size, encodeUtf8(s)) <= width + kFitSlack; };
            std::u32string line;
            std::size_t i = 0;
            bool any = false;
            while (i < para.size()) {
                std::size_t j = i;
                while (j < para.size() && para[j] != U' ') ++j;
                std::u32string_view word = para.substr(i, j - i);
                std::u32string candidate = line.empty() ? std::u32string(word) : line + U' ' + std::u32string(word);
                if (fits(candidate)) {
                    line = std::move(candidate);
                } else {
                    if (!line.empty()) {
                        lines.push_back(encodeUtf8(line));
                        any = true;
                        line.clear();
                    }
                    // A word wider than the line is broken between glyphs.
                    std::u32string piece;
                    for (char32_t c : word) {
                        std::u32string next = piece + c;
                        if (!piece.empty() && !fits(next)) {
                            lines.push_back(encodeUtf8(piece));
                            any = true;
                            piece.clear();
                            next = std::u32string(1, c);
                        }
                        piece = std::move(next);
                    }
                    line = std::move(piece);
                }
                i = j;
                while (i < para.size() && para[i] == U' ') ++i;
            }
            if (!line.empty() || !any) lines.push_back(encodeUtf8(line));
        }
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    return lines;
}

const Text::Layout& Text::layout() const {
    const Rect r = rectTransform().rect();
    LayoutKey& k = layoutKey_;
    const std::uint64_t measurer = measurerSerial();
    if (k.valid && k.rect == r && k.fontSize == fontSize_ && k.alignment == alignment_ && k.wrap == wrap_ &&
        k.lineSpacing == lineSpacing_ && k.bestFit == bestFit_ && k.bestFitMin == bestFitMin_ &&
        k.bestFitMax == bestFitMax_ && k.measurer == measurer && k.text == text_ && k.font == font_)
        return layout_;
    layout_ = buildLayout(r);
    k.text = text_;
    k.font = font_;
    k.fontSize = fontSize_;
    k.alignment = alignment_;
    k.wrap = wrap_;
    k.lineSpacing = lineSpacing_;
    k.bestFit = bestFit_;
    k.bestFitMin = bestFitMin_;
    k.bestFitMax = bestFitMax_;
    k.rect = r;
    k.measurer = measurer;
    k.valid = true;
    return layout_;
}

Text::Layout Text::buildLayout(const Rect& r) const {
    Layout out;
    auto build = [&](int size) {
        Layout l;
        l.fontSize = size;
        l.lineHeight = static_cast<float>(size) * kLineHeightFactor * lineSpacing_;
        for (auto& s : breakLines(static_cast<float>(size), r.width)) {
            const float w = measure(font_, static_cast<float>(size), s);
            l.size.x = std::max(l.size.x, w);
            l.lines.push_back({std::move(s), {0, 0, w, l.lineHeight}});
        }
        l.size.y = l.lineHeight * static_cast<float>(l.lines.size());
        return l;
    };
    if (bestFit_) {
        bool found = false;
        for (int s = bestFitMax_; s >= bestFitMin_; --s) {
            Layout l = build(s);
            if (l.size.y <= r.height + kFitSlack && (wrap_ || l.size.x <= r.width + kFitSlack)) {
                out = std::move(l);
                found = true;
                break;
            }
        }
        if (!found) out = build(bestFitMin_);
    } else {
        out = build(fontSize_);
    }

    const int a = static_cast<int>(alignment_);
    const int row = a / 3, col = a % 3;
    float top = row == 0 ? r.yMax() : row == 1 ? r.y + (r.height + out.size.y) * 0.5f : r.y + out.size.y;
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        Rect& b = out.lines[i].box;
        b.y = top - out.lineHeight * static_cast<float>(i + 1);
        b.x = col == 0 ? r.x : col == 1 ? r.x + (r.width - b.width) * 0.5f : r.xMax() - b.width;
    }
    return out;
}

Vec2 Text::preferredSize(float width) const {
    Vec2 s;
    const float size = static_cast<float>(fontSize_);
    const float lineH = size * kLineHeightFactor * lineSpacing_;
    auto lines = breakLines(size, width);
    for (auto& l : lines) s.x = std::max(s.x, measure(font_, size, l));
    s.y = lineH * static_cast<float>(lines.size());
    return s;
}

}  // namespace pg
