// Card pictures: three emoji drawing styles per item, glyph pictures for numbers and letters.
#include <unistd.h>

#include <cstdio>
#include <map>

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

Image EmojiArt(const Context& ctx, Style style, const std::vector<unsigned>& cps, int size, std::string* err) {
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
    // Every style fills the same share of the card, whatever margin its drawings carry.
    Image out(size, size);
    float m = size * 0.06f;
    BlitFit(out, raw, m, m, size - 2 * m, size - 2 * m);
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

// Which emoji source draws each picture group of the emoji-drawn banks.
static const Style kGroupStyle[3] = {Style::Twemoji, Style::OpenMoji, Style::Noto};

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
        const float step = 26, r = 10;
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
            int groups = c.type == "People" ? 1 : 3;
            for (int g = 1; g <= groups; ++g)
                jobs.push_back([&ctx, card, g, base, file] {
                    std::string err;
                    Image img = EmojiArt(ctx, kGroupStyle[g - 1], card->emoji, 512, &err);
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

// A sheet of every emoji card in all four candidate styles, to choose the three that read best.
void ContactSheet(Context& ctx, const std::string& path) {
    const int cell = 112, cols = 16;
    std::vector<const CardRow*> rows;
    for (auto& c : ctx.cards)
        if (!c.emoji.empty() && c.type != "Word") rows.push_back(&c);
    int perRow = cols / 4;
    int nrows = int((rows.size() + perRow - 1) / perRow);
    Image sheet(cols * cell, nrows * cell);
    Fill(sheet, [](float, float) { return -1.f; }, Rgb(1, 1, 1));
    const Style styles[4] = {Style::Twemoji, Style::OpenMoji, Style::OpenMojiLine, Style::Noto};
    for (size_t i = 0; i < rows.size(); ++i)
        for (int s = 0; s < 4; ++s) {
            std::string err;
            Image a = EmojiArt(ctx, styles[s], rows[i]->emoji, 512, &err);
            if (a.empty()) {
                ctx.Log(rows[i]->nameEn + ": " + err);
                a = Placeholder(512);
            }
            int col = int(i % perRow) * 4 + s, row = int(i / perRow);
            Blit(sheet, a, float(col * cell + 4), float(row * cell + 4), cell - 8.f, cell - 8.f);
        }
    SavePng(sheet, path);
}

}  // namespace bake
