// Contact sheets: every baked card in every style at card size on the white card, to be checked
// by eye; and a preview of candidate emoji in every source, to choose replacements.
#include <filesystem>
#include <map>

#include "bake.hpp"

namespace bake {

namespace {

constexpr int kCard = 250;     // the size a card shows at on a tablet
constexpr int kPad = 18;       // between cards
constexpr int kLabel = 64;     // the names under a card
constexpr int kHeader = 56;    // the style names above a column
const RGBA kSheet = Hex(0xE6EAF0);
const RGBA kInkText = Hex(0x2E3047);

// A white card with a soft edge, as the games draw their card fronts.
void DrawCard(Image& sheet, float x, float y, const Image& picture) {
    Fill(sheet, RoundBox(x + kCard / 2.f, y + kCard / 2.f + 3, kCard / 2.f, kCard / 2.f, 22), Rgb(0, 0, 0, 0.12f));
    Fill(sheet, RoundBox(x + kCard / 2.f, y + kCard / 2.f, kCard / 2.f, kCard / 2.f, 22), Rgb(1, 1, 1));
    // The card displays leave about a tenth of the card around the picture.
    const float m = kCard * 0.09f;
    if (!picture.empty()) Blit(sheet, picture, x + m, y + m, kCard - 2 * m, kCard - 2 * m);
}

void DrawText(const Context& ctx, Image& sheet, float cx, float y, const std::string& text, int pt, RGBA c = kInkText) {
    Image t = Text(ctx.fonts.cjkRegular, ctx.fonts.cjkIndex, pt, text, c);
    if (t.empty()) return;
    float w = float(t.w), h = float(t.h);
    if (w > kCard + kPad) h *= (kCard + kPad) / w, w = float(kCard + kPad);  // long names shrink to fit
    Blit(sheet, t, cx - w / 2, y, w, h);
}

struct Column {
    std::string title;
    std::function<Image(const CardRow&)> picture;
};

// Cards in blocks of their styles, `perRow` blocks side by side.
Image Sheet(const Context& ctx, const std::vector<const CardRow*>& cards, const std::vector<Column>& cols, int perRow,
            const std::string& title) {
    int n = int(cards.size()), ncol = int(cols.size());
    int blockW = ncol * (kCard + kPad) + kPad * 2;
    int rows = (n + perRow - 1) / perRow;
    int W = perRow * blockW + kPad, H = kHeader * 2 + rows * (kCard + kLabel + kPad) + kPad;
    Image sheet(W, H);
    Fill(sheet, [](float, float) { return -1.f; }, kSheet);
    DrawText(ctx, sheet, W / 2.f, 8, title, 30);
    for (int b = 0; b < std::min(perRow, n); ++b)
        for (int c = 0; c < ncol; ++c)
            DrawText(ctx, sheet, float(kPad + b * blockW + kPad + c * (kCard + kPad) + kCard / 2), kHeader + 8,
                     cols[size_t(c)].title, 22, Hex(0x5A6075));
    for (int i = 0; i < n; ++i) {
        int bx = kPad + (i % perRow) * blockW + kPad, by = kHeader * 2 + (i / perRow) * (kCard + kLabel + kPad);
        for (int c = 0; c < ncol; ++c) {
            float x = float(bx + c * (kCard + kPad));
            DrawCard(sheet, x, float(by), cols[size_t(c)].picture(*cards[size_t(i)]));
        }
        const CardRow& card = *cards[size_t(i)];
        float mid = bx + (ncol * (kCard + kPad) - kPad) / 2.f;
        std::string label = card.id >= 0 ? std::to_string(card.id) + "  " + card.name + "  " + card.nameEn : card.name;
        DrawText(ctx, sheet, mid, float(by + kCard + 6), label, 26);
    }
    return sheet;
}

// The baked picture as a game shows it: the white glyph styles tinted dark, as on the card faces.
Image Baked(const Context& ctx, const std::string& rel, bool tint) {
    Image img;
    std::string err;
    if (!LoadImage(ctx.Out(rel), img, &err)) {
        Image p = Placeholder(512);
        return p;
    }
    if (tint) Tint(img, kInkText);
    return img;
}

const char* kSourceName[] = {"Twemoji", "OpenMoji", "OpenMoji line", "Noto Color Emoji"};

}  // namespace

int CardSheets(Context& ctx, const std::string& dir) {
    std::map<std::string, std::vector<const CardRow*>> byType;
    std::vector<std::string> order;
    for (auto& c : ctx.cards) {
        if (!byType.count(c.type)) order.push_back(c.type);
        byType[c.type].push_back(&c);
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int written = 0;
    auto save = [&](const Image& img, const std::string& name) {
        std::string err;
        if (SavePng(img, dir + "/" + name + ".png", &err)) ++written;
        else ctx.Log(dir + "/" + name + ".png: " + err);
    };
    for (auto& type : order) {
        std::vector<Column> cols;
        for (int g = 1; g <= CardGroups(type); ++g) {
            bool tint = type == "Num" || (type == "Word" && g == 1);
            std::string title = std::to_string(g) + "  " + GroupTitle(type, g);
            cols.push_back({title, [&ctx, type, g, tint](const CardRow& c) {
                                return Baked(ctx, "cards/" + type + "/" + std::to_string(g) + "/" + std::to_string(c.id) + ".png",
                                             tint);
                            }});
        }
        int perRow = cols.size() > 3 ? 1 : 2;
        save(Sheet(ctx, byType[type], cols, perRow, type), type);
        if (type == "Num") {
            std::vector<Column> count;
            for (int g = 1; g <= CardGroups(type); ++g)
                count.push_back({std::to_string(g) + "  " + GroupTitle(type, g), [&ctx, g](const CardRow& c) {
                                     return Baked(ctx, CountPicture(g, c.id), true);
                                 }});
            save(Sheet(ctx, byType[type], count, 1, "Num: counting faces"), "Num_count");
        }
    }
    return written;
}

void PreviewSheet(Context& ctx, const std::string& path, const std::vector<std::vector<unsigned>>& candidates) {
    std::vector<CardRow> rows;
    for (auto& cps : candidates) {
        CardRow r;
        r.emoji = cps, r.id = -1;
        std::string hex;
        char buf[12];
        for (unsigned c : cps) {
            std::snprintf(buf, sizeof buf, "%s%X", hex.empty() ? "" : " ", c);
            hex += buf;
        }
        r.name = hex;
        rows.push_back(r);
    }
    std::vector<const CardRow*> ptrs;
    for (auto& r : rows) ptrs.push_back(&r);
    std::vector<Column> cols;
    for (Style s : {Style::Twemoji, Style::OpenMoji, Style::Noto, Style::OpenMojiLine})
        cols.push_back({kSourceName[int(s)], [&ctx, s](const CardRow& r) {
                            std::string err;
                            Image a = EmojiArt(ctx, s, r.emoji, 512, &err);
                            return a.empty() ? Placeholder(512) : a;
                        }});
    std::string err;
    if (!SavePng(Sheet(ctx, ptrs, cols, 2, "candidates"), path, &err)) ctx.Log(path + ": " + err);
}

}  // namespace bake
