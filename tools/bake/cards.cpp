// Card pictures: three emoji drawing styles per item, glyph pictures for numbers and letters.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

#include "bake.hpp"

namespace bake {

static bool Exists(const std::string& p) { return access(p.c_str(), R_OK) == 0; }

static std::string Join(const std::vector<unsigned>& cps, bool upper, bool pad4) {
    std::string s;
    char buf[16];
    for (unsigned c : cps) {
        if (!s.empty()) s += '-';
        std::snprintf(buf, sizeof buf, upper ? (pad4 ? "%04X" : "%X") : (pad4 ? "%04x" : "%x"), c);
        s += buf;
    }
    return s;
}
static std::vector<unsigned> WithoutFe0f(const std::vector<unsigned>& cps) {
    std::vector<unsigned> v;
    for (unsigned c : cps)
        if (c != 0xFE0F) v.push_back(c);
    return v;
}

// Twemoji names files in lower-case hex without leading zeros and drops FE0F unless the
// sequence joins with 200D.
std::string TwemojiFile(const Context& ctx, const std::vector<unsigned>& cps) {
    bool zwj = false;
    for (unsigned c : cps) zwj |= c == 0x200D;
    std::string dir = ctx.nodeDir + "/@twemoji/svg/";
    std::string first = dir + Join(zwj ? cps : WithoutFe0f(cps), false, false) + ".svg";
    if (Exists(first)) return first;
    std::string other = dir + Join(zwj ? WithoutFe0f(cps) : cps, false, false) + ".svg";
    return Exists(other) ? other : first;
}

// OpenMoji names files by the hexcode of data/openmoji.json: upper-case, four digits at least,
// FE0F kept where the fully-qualified sequence has it (keycaps) and dropped elsewhere.
std::string OpenMojiFile(const Context& ctx, const std::vector<unsigned>& cps, bool line) {
    std::string dir = ctx.nodeDir + (line ? "/openmoji/black/svg/" : "/openmoji/color/svg/");
    std::string exact = dir + Join(cps, true, true) + ".svg";
    if (Exists(exact)) return exact;
    std::string bare = dir + Join(WithoutFe0f(cps), true, true) + ".svg";
    return Exists(bare) ? bare : exact;
}

Image EmojiArt(const Context& ctx, Style style, const std::vector<unsigned>& cps, int size, std::string* err,
               float scale) {
    Image raw;
    if (cps.empty()) {
        if (err) *err = "no emoji in content/cards.tsv";
        return raw;
    }
    if (style == Style::Noto) {
        raw = EmojiGlyph(ctx, cps, err);
    } else {
        std::string file = style == Style::Twemoji ? TwemojiFile(ctx, cps)
                                                   : OpenMojiFile(ctx, cps, style == Style::OpenMojiLine);
        std::string e;
        // Rasterise larger than needed and fit down: thin OpenMoji strokes stay crisp.
        if (!LoadSvg(file, size * 3 / 2, size * 3 / 2, raw, &e)) {
            if (err) *err = file + ": " + e;
            return Image();
        }
    }
    if (raw.empty()) return raw;
    // Every style fills the same share of the card, whatever margin its drawings carry; a smaller
    // scale stands on the same ground line (a child beside an adult).
    Image out(size, size);
    float m = size * 0.06f, full = size - 2 * m, side = full * std::clamp(scale, 0.2f, 1.f);
    BlitFit(out, raw, (size - side) / 2, m + full - side, side, side);
    if (style == Style::Noto) {
        // The font's bitmaps are about 136 px: after enlarging, a light unsharp mask brings the
        // edges back.
        Image soft = out;
        Blur(soft, 4);
        for (size_t i = 0; i < out.px.size(); i += 4) {
            float a = std::clamp(out.px[i + 3] + 0.6f * (out.px[i + 3] - soft.px[i + 3]), 0.f, 1.f);
            for (int c = 0; c < 3; ++c)
                out.px[i + c] = std::clamp(out.px[i + c] + 0.6f * (out.px[i + c] - soft.px[i + c]), 0.f, a);
            out.px[i + 3] = a;
        }
    }
    return out;
}

std::string GroupTitle(const std::string& type, int group) {
    static const char* num[] = {"sans", "serif", "outline", "dots", "inline", "stripes"};
    static const char* word[] = {"white letter", "block", "bubble"};
    static const char* emoji[] = {"Twemoji", "OpenMoji", "Noto"};
    int i = std::clamp(group, 1, 6) - 1;
    if (type == "Num") return num[i];
    if (type == "Word") return word[std::min(i, 2)];
    return emoji[std::min(i, 2)];
}

bool ParseArt(const std::string& field, std::array<Art, 3>& art, std::string* err) {
    static const std::map<std::string, Style> sources = {
        {"twemoji", Style::Twemoji}, {"openmoji", Style::OpenMoji}, {"noto", Style::Noto}, {"drawn", Style::Drawn}};
    size_t pos = 0;
    while (pos < field.size()) {
        size_t end = field.find(';', pos);
        if (end == std::string::npos) end = field.size();
        std::string e = field.substr(pos, end - pos);
        pos = end + 1;
        e.erase(0, e.find_first_not_of(' '));
        e.erase(e.find_last_not_of(' ') + 1);
        if (e.empty()) continue;
        auto bad = [&](const std::string& why) {
            if (err) *err = "\"" + e + "\": " + why;
            return false;
        };
        // GROUPS=[source:][code points][@scale], GROUPS one digit or several ("23") or "*"
        size_t eq = e.find('=');
        if (eq == std::string::npos || eq == 0) return bad("expected GROUP=...");
        std::vector<int> groups;
        for (char g : e.substr(0, eq)) {
            if (g == '*') groups.insert(groups.end(), {0, 1, 2});
            else if (g >= '1' && g <= '3') groups.push_back(g - '1');
            else return bad("the group is 1, 2, 3 or *");
        }
        std::string v = e.substr(eq + 1);
        std::optional<Style> style;
        if (size_t colon = v.find(':'); colon != std::string::npos) {
            auto it = sources.find(v.substr(0, colon));
            if (it == sources.end()) return bad("the source is twemoji, openmoji, noto or drawn");
            style = it->second;
            v = v.substr(colon + 1);
        }
        if (style == Style::Drawn) {
            // drawn:NAME, one of the bake's own drawings
            if (!IsDrawing(v)) return bad("no drawing named \"" + v + "\"");
            for (int g : groups) {
                art[size_t(g)].style = Style::Drawn;
                art[size_t(g)].drawing = v;
            }
            continue;
        }
        std::optional<float> scale;
        if (size_t at = v.find('@'); at != std::string::npos) {
            char* stop = nullptr;
            std::string num = v.substr(at + 1);
            float k = std::strtof(num.c_str(), &stop);
            if (num.empty() || *stop || !(k >= 0.2f && k <= 1.f)) return bad("the scale is a number from 0.2 to 1");
            scale = k;
            v = v.substr(0, at);
        }
        std::vector<unsigned> cps;
        std::stringstream ss(v);
        for (std::string hex; ss >> hex;) {
            char* stop = nullptr;
            unsigned long c = std::strtoul(hex.c_str(), &stop, 16);
            if (*stop || c == 0 || c > 0x10FFFF) return bad("\"" + hex + "\" is not a code point");
            cps.push_back(unsigned(c));
        }
        for (int g : groups) {
            if (style) art[size_t(g)].style = *style;
            if (!cps.empty()) art[size_t(g)].cps = cps;
            if (scale) art[size_t(g)].scale = *scale;
        }
    }
    return true;
}

// ----- glyph pictures -----------------------------------------------------------------------

static Image GlyphMask(const std::string& font, int index, const std::string& text, int box) {
    Image t = Text(font, index, 400, text);
    Image out(box, box);
    if (t.empty()) return out;
    float m = box * 0.12f;
    BlitFit(out, t, m, m, box - 2 * m, box - 2 * m);
    return out;
}

// White styles for Num: the games tint them, so all of them are white on transparent.
static Image NumberStyle(const Context& ctx, int style, const std::string& text) {
    const int S = 512;
    const Fonts& f = ctx.fonts;
    switch (style) {
        case 1: return GlyphMask(f.Dejavu("DejaVuSans-Bold.ttf"), 0, text, S);
        case 2: return GlyphMask(f.Dejavu("DejaVuSerif-Bold.ttf"), 0, text, S);
        default: break;
    }
    Image base = GlyphMask(style == 6 ? f.cjkBold : f.Dejavu("DejaVuSans-Bold.ttf"), style == 6 ? f.cjkIndex : 0,
                           text, S);
    std::vector<float> d = DistanceField(base);
    auto D = [&](float x, float y) {
        int ix = std::clamp(int(x), 0, S - 1), iy = std::clamp(int(y), 0, S - 1);
        return d[size_t(iy) * S + ix];
    };
    Image out(S, S);
    RGBA white{1, 1, 1, 1};
    if (style == 3) {  // hollow outline
        Fill(out, [&](float x, float y) { return std::abs(D(x, y) + 2) - 9; }, white);
    } else if (style == 4) {  // dots on a grid inside the glyph
        // two digits are drawn narrower: a finer grid keeps their strokes whole
        const float step = text.size() > 1 ? 19.f : 26.f, r = step * 0.38f;
        for (float y = step / 2; y < S; y += step)
            for (float x = step / 2; x < S; x += step)
                if (D(x, y) < -4) FillBox(out, Circle(x, y, r), [&](float, float) { return white; },
                                          int(x - r - 2), int(y - r - 2), int(x + r + 2), int(y + r + 2));
    } else if (style == 5) {  // solid with an inline cut
        Fill(out, [&](float x, float y) { return D(x, y) - 4; }, white);
        Erase(out, [&](float x, float y) { return std::abs(D(x, y) + 11) - 3.5f; });
    } else {  // rounded bubble (the CJK bold face, swollen) cut by diagonal stripes
        Fill(out, [&](float x, float y) { return D(x, y) - 12; }, white);
        Erase(out, [&](float x, float y) {
            float band = std::fmod(x + y + 4096.f, 34.f);
            return std::max(std::abs(band - 17) - 5.5f, D(x, y) - 2);
        });
    }
    return out;
}

// One thing to count, in the look of number style `style` (all white: the games tint them).
static Sdf CountMark(int style, float cx, float cy, float r) {
    switch (style) {
        case 2: return Grow(Star(cx, cy + r * 0.08f, r * 0.98f, r * 0.45f, 5), 2);
        case 3: return Ring(cx, cy, r * 0.8f, r * 0.34f);
        case 4: {  // a flower of small dots, like the dotted digits
            Sdf f = Circle(cx, cy, r * 0.3f);
            for (int k = 0; k < 6; ++k) {
                float a = k * float(M_PI) / 3;
                f = Union(f, Circle(cx + r * 0.62f * std::cos(a), cy + r * 0.62f * std::sin(a), r * 0.3f));
            }
            return f;
        }
        case 5: return Subtract(RoundBox(cx, cy, r * 0.86f, r * 0.86f, r * 0.3f), Ring(cx, cy, r * 0.42f, r * 0.16f));
        case 6: {  // a heart: two lobes and a point
            float lr = r * 0.5f;
            Sdf lobes = Union(Circle(cx - lr * 0.95f, cy - r * 0.22f, lr), Circle(cx + lr * 0.95f, cy - r * 0.22f, lr));
            Sdf point = Polygon({{cx - r * 0.93f, cy - r * 0.05f}, {cx + r * 0.93f, cy - r * 0.05f}, {cx, cy + r * 0.92f}});
            return Union(lobes, point);
        }
        default: return Circle(cx, cy, r * 0.85f);
    }
}

// The counting face of a number card: only the quantity, that many marks in a ten-frame (rows
// of five, the second row filled from the left). No digit: a child matching a digit to this face
// has to count (`style` gives the marks the look of that number style).
static Image CountFace(int style, int n) {
    const int S = 512;
    Image out(S, S);
    // few marks are drawn big; five to a row at most, the rows in the middle of the face
    const float cell = n <= 3 ? 140 : 92, r = cell * 0.42f, gap = 6;
    const int rows = n > 5 ? 2 : 1;
    const float top = S / 2.f - (rows - 1) * (cell + gap) / 2;
    RGBA white{1, 1, 1, 1};
    for (int i = 0; i < n; ++i) {
        int row = i / 5, col = i % 5, inRow = row == 0 ? std::min(n, 5) : n - 5;
        // a single row is centred; the rows of a ten-frame line up on the left
        float x0 = n > 5 ? S / 2.f - 2 * cell : S / 2.f - (inRow - 1) * cell / 2;
        float cx = x0 + col * cell, cy = top + row * (cell + gap);
        FillBox(out, CountMark(style, cx, cy, r), [&](float, float) { return white; }, int(cx - r - 4), int(cy - r - 4),
                int(cx + r + 4), int(cy + r + 4));
    }
    return out;
}

// Colour letters: alphabet blocks and bubble letters.
static Image LetterBlock(const Context& ctx, int i) {
    const int S = 512;
    Image out(S, S);
    RGBA c = Hsv(i / 26.f * 0.92f, 0.62f, 0.96f);
    RGBA dark = Hsv(i / 26.f * 0.92f, 0.75f, 0.70f);
    Fill(out, RoundBox(S / 2.f, S / 2.f + 12, 214, 214, 64), dark);
    FillPaint(out, RoundBox(S / 2.f, S / 2.f, 214, 214, 64),
              [&](float, float y) { return Mix(Hsv(i / 26.f * 0.92f, 0.45f, 1.f), c, y / S); });
    std::string L(1, char('A' + i));
    Image g = GlyphMask(ctx.fonts.cjkBold, ctx.fonts.cjkIndex, L, S);
    Image sh = Shadow(g, 6, Rgb(0, 0, 0, 0.35f));
    Blit(out, sh, 0, 8, S, S);
    // A rim in the block's dark shade keeps the white letter readable on the light yellows.
    std::vector<float> d = DistanceField(g);
    Fill(out, [&](float x, float y) {
        int ix = std::clamp(int(x), 0, S - 1), iy = std::clamp(int(y), 0, S - 1);
        return d[size_t(iy) * S + ix] - 13;
    }, Hsv(i / 26.f * 0.92f, 0.8f, 0.58f));
    Blit(out, g, 0, 0, S, S);
    return out;
}
static Image LetterBubble(const Context& ctx, int i) {
    const int S = 512;
    Image base = GlyphMask(ctx.fonts.Dejavu("DejaVuSans-Bold.ttf"), 0, std::string(1, char('A' + i)), S);
    std::vector<float> d = DistanceField(base);
    auto D = [&](float x, float y) {
        int ix = std::clamp(int(x), 0, S - 1), iy = std::clamp(int(y), 0, S - 1);
        return d[size_t(iy) * S + ix];
    };
    Image out(S, S);
    float h0 = (i * 7 % 26) / 26.f;
    Fill(out, [&](float x, float y) { return D(x, y) - 18; }, Hex(0x3A3350));
    Fill(out, [&](float x, float y) { return D(x, y) - 11; }, Rgb(1, 1, 1));
    FillPaint(out, [&](float x, float y) { return D(x, y) - 2; },
              [&](float x, float y) { return Hsv(h0 + (x + y) / (2 * S) * 0.35f, 0.75f, 1.f); });
    // a glossy highlight along the top of each stroke
    FillPaint(out, [&](float x, float y) { return std::max(D(x, y) + 7, D(x, y - 16) > 0 ? -1.f : 1.f); },
              [&](float, float) { return Rgb(1, 1, 1, 0.45f); });
    return out;
}

void AddCardJobs(Context& ctx, Jobs& jobs) {
    for (const CardRow& c : ctx.cards) {
        const CardRow* card = &c;
        auto base = "cards/" + c.type + "/";
        auto file = "/" + std::to_string(c.id) + ".png";
        if (c.type == "Num") {
            for (int g = 1; g <= 6; ++g)
                jobs.push_back([&ctx, card, g, base, file] {
                    ctx.Save(NumberStyle(ctx, g, std::to_string(card->id + 1)), base + std::to_string(g) + file);
                    ctx.Save(CountFace(g, card->id + 1), CountPicture(g, card->id));
                });
        } else if (c.type == "Word") {
            jobs.push_back([&ctx, card, base, file] {
                int i = std::clamp(card->id, 0, 25);
                ctx.Save(GlyphMask(ctx.fonts.Dejavu("DejaVuSans-Bold.ttf"), 0, std::string(1, char('A' + i)), 512),
                         base + "1" + file);
                ctx.Save(LetterBlock(ctx, i), base + "2" + file);
                ctx.Save(LetterBubble(ctx, i), base + "3" + file);
            });
        } else {
            for (int g = 1; g <= 3; ++g)
                jobs.push_back([&ctx, card, g, base, file] {
                    std::string err;
                    const Art& a = card->art[size_t(g - 1)];
                    Image img = a.style == Style::Drawn ? DrawnPicture(a.drawing, g, 512, &err)
                                                        : EmojiArt(ctx, a.style, a.cps, 512, &err, a.scale);
                    if (img.empty()) {
                        ctx.Log(base + std::to_string(g) + file + " (" + card->nameEn + "): " + err +
                                "; wrote a placeholder");
                        ++ctx.placeholders;
                        img = Placeholder(512);
                    }
                    ctx.Save(img, base + std::to_string(g) + file);
                });
        }
    }
}

}  // namespace bake
