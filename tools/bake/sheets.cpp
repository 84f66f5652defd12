// Contact sheets: every baked card in every style at card size on the white card, to be checked
// by eye; and a preview of candidate emoji in every source, to choose replacements.
#include <algorithm>
#include <atomic>
#include <thread>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "bake.hpp"

namespace bake {

namespace {

// Lays pictures out in grids on large images and saves them as PNGs. Sheet is the shared grid: for
// each card it asks every Column for a picture, draws that on a white card and puts a label
// beneath. CardSheets fills its columns from baked files, so the bake has to come first or
// placeholders appear, and it draws each sheet on its own thread. PreviewSheet uses the same grid
// with emoji drawn on the spot, while ShapeSheet sets out shapes against colours in a grid of its
// own.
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
    // h is scaled first because it needs the old w: 536 x 40 becomes 268 x 20.
    if (w > kCard + kPad) h *= (kCard + kPad) / w, w = float(kCard + kPad);  // long names shrink to fit
    Blit(sheet, t, cx - w / 2, y, w, h);
}

// picture runs while Sheet draws, so whatever it captures by reference must live until Sheet
// returns.
struct Column {
    std::string title;
    std::function<Image(const CardRow&)> picture;
};

// Cards in blocks of their styles, `perRow` blocks side by side.
Image Sheet(const Context& ctx, const std::vector<const CardRow*>& cards, const std::vector<Column>& cols, int perRow,
            const std::string& title) {
    // A block is one card in all its columns. Five cards with perRow 2 take (5 + 1) / 2 = 3 rows;
    // with four columns a block is 4 * 268 + 36 = 1108 px wide and the sheet 2 * 1108 + 18 = 2234.
    // perRow must be at least 1, as it divides.
    int n = int(cards.size()), ncol = int(cols.size());
    int blockW = ncol * (kCard + kPad) + kPad * 2;
    int rows = (n + perRow - 1) / perRow;
    int W = perRow * blockW + kPad, H = kHeader * 2 + rows * (kCard + kLabel + kPad) + kPad;
    Image sheet(W, H);
    // A distance of -1 everywhere counts as inside, so this paints the whole sheet.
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
        // A negative id marks a row without a number, as PreviewSheet makes, and shows the name
        // alone.
        std::string label = card.id >= 0 ? std::to_string(card.id) + "  " + card.name + "  " + card.nameEn : card.name;
        DrawText(ctx, sheet, mid, float(by + kCard + 6), label, 26);
    }
    return sheet;
}

// The baked picture as a game shows it: the white glyph styles tinted dark, as on the card faces.
Image Baked(const Context& ctx, const std::string& rel, bool tint) {
    Image img;
    std::string err;
    // A picture that will not load becomes an untinted placeholder, so one gap does not stop the
    // sheet.
    if (!LoadImage(ctx.Out(rel), img, &err)) {
        Image p = Placeholder(512);
        return p;
    }
    if (tint) Tint(img, kInkText);
    return img;
}

// Indexed by the Style value, so the order here has to follow that enum.
const char* kSourceName[] = {"Twemoji", "OpenMoji", "OpenMoji line", "Noto Color Emoji"};

}  // namespace

Image ShapeSheet(Context& ctx);

int CardSheets(Context& ctx, const std::string& dir) {
    std::map<std::string, std::vector<const CardRow*>> byType;
    // The map sorts by name, so order keeps the types as they first appear. The lists point into
    // ctx.cards, which must not change until the threads are joined.
    std::vector<std::string> order;
    for (auto& c : ctx.cards) {
        if (!byType.count(c.type)) order.push_back(c.type);
        byType[c.type].push_back(&c);
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::atomic<int> written{0};
    auto save = [&](const Image& img, const std::string& name) {
        std::string err;
        if (SavePng(img, dir + "/" + name + ".png", &err)) ++written;
        else ctx.Log(dir + "/" + name + ".png: " + err);
    };
    // One sheet per thread: each is a few seconds of blitting.
    std::vector<std::thread> threads;
    for (auto& type : order) {
        threads.emplace_back([&, type] {
            std::vector<Column> cols;
            for (int g = 1; g <= CardGroups(type); ++g) {
                bool tint = type == "Num" || (type == "Word" && g == 1);
                // g is captured by value: Sheet calls this after the loop has ended and its g is
                // gone.
                cols.push_back({std::to_string(g) + "  " + GroupTitle(type, g), [&ctx, type, g, tint](const CardRow& c) {
                                    return Baked(ctx, "cards/" + type + "/" + std::to_string(g) + "/" +
                                                          std::to_string(c.id) + ".png",
                                                 tint);
                                }});
            }
            // at only looks up, where operator[] could insert into a map that other threads are
            // reading. Up to three columns go two blocks across (1698 px for three); four or more
            // take one.
            save(Sheet(ctx, byType.at(type), cols, cols.size() > 3 ? 1 : 2, type), type);
        });
        if (type == "Num")
            threads.emplace_back([&, type] {
                std::vector<Column> count;
                for (int g = 1; g <= CardGroups(type); ++g)
                    count.push_back({std::to_string(g) + "  " + GroupTitle(type, g), [&ctx, g](const CardRow& c) {
                                         return Baked(ctx, CountPicture(g, c.id), true);
                                     }});
                save(Sheet(ctx, byType.at(type), count, 1, "Num: counting faces"), "Num_count");
            });
    }
    // Without the check a missing folder would make directory_iterator throw, and an exception
    // leaving a thread ends the program.
    if (std::filesystem::exists(ctx.Out("shapes"))) threads.emplace_back([&] { save(ShapeSheet(ctx), "Color_shapes"); });
    // The threads use locals of this function by reference, so they must finish before it returns;
    // written is final only after this.
    for (auto& t : threads) t.join();
    return written;
}

// The Color game's shapes in each of its colours, drawn as the game does: the white fill tinted,
// the drawing over it untinted.
Image ShapeSheet(Context& ctx) {
    std::vector<std::pair<std::string, RGBA>> colours;
    std::ifstream in(ctx.contentDir + "/colors.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream ls(line);
        std::string name;
        float r, g, b;
        // "color_red 1 0 0" gives the name red with Rgb(1, 0, 0); lines with another start or
        // fewer than three numbers are skipped.
        if (line.rfind("color_", 0) == 0 && ls >> name >> r >> g >> b) colours.push_back({name.substr(6), Rgb(r, g, b)});
    }
    colours.push_back({"(white)", Rgb(1, 1, 1)});  // the drawing alone, as on a white label
    std::vector<std::string> shapes;
    for (auto& e : std::filesystem::directory_iterator(ctx.Out("shapes"))) {
        std::string n = e.path().stem().string();
        // star_fill is left out and star kept, so a shape is listed once, by its drawing. The size
        // test comes first because for shorter names the offset would wrap and substr would throw.
        if (n.size() < 5 || n.substr(n.size() - 5) != "_fill") shapes.push_back(n);
    }
    std::sort(shapes.begin(), shapes.end());
    const int cell = 150, pad = 10;
    int W = int(colours.size()) * (cell + pad) + pad + 130, H = int(shapes.size()) * (cell + pad) + pad + 40;
    Image sheet(W, H);
    Fill(sheet, [](float, float) { return -1.f; }, kSheet);
    for (size_t c = 0; c < colours.size(); ++c)
        DrawText(ctx, sheet, float(130 + pad + c * (cell + pad) + cell / 2), 6, colours[c].first, 20);
    for (size_t r = 0; r < shapes.size(); ++r) {
        float y = float(40 + pad + r * (cell + pad));
        DrawText(ctx, sheet, 65, y + cell / 2.f - 14, shapes[r], 20);
        Image fill, draw;
        LoadImage(ctx.Out("shapes/" + shapes[r] + "_fill.png"), fill);
        LoadImage(ctx.Out("shapes/" + shapes[r] + ".png"), draw);
        for (size_t c = 0; c < colours.size(); ++c) {
            float x = float(130 + pad + c * (cell + pad));
            Fill(sheet, RoundBox(x + cell / 2.f, y + cell / 2.f, cell / 2.f, cell / 2.f, 14), Rgb(1, 1, 1));
            // Tint works in place, so each cell tints a copy and leaves fill as loaded for the
            // next colour.
            Image tinted = fill;
            if (!tinted.empty()) Tint(tinted, colours[c].second);
            Blit(sheet, tinted, x + 10, y + 10, cell - 20.f, cell - 20.f);
            Blit(sheet, draw, x + 10, y + 10, cell - 20.f, cell - 20.f);
        }
    }
    return sheet;
}

void PreviewSheet(Context& ctx, const std::string& path, const std::vector<std::vector<unsigned>>& candidates) {
    std::vector<CardRow> rows;
    for (auto& cps : candidates) {
        CardRow r;
        r.emoji = cps, r.id = -1;
        std::string hex;
        char buf[12];
        for (unsigned c : cps) {
            // Code points 1F44D and 1F3FD make the name "1F44D 1F3FD". A space, eight hex digits
            // and the ending zero need 10 of the 12 bytes.
            std::snprintf(buf, sizeof buf, "%s%X", hex.empty() ? "" : " ", c);
            hex += buf;
        }
        r.name = hex;
        rows.push_back(r);
    }
    std::vector<const CardRow*> ptrs;
    // Taken only once rows is full, as push_back can move the rows and leave earlier pointers
    // dangling.
    for (auto& r : rows) ptrs.push_back(&r);
    std::vector<Column> cols;
    // The title follows the value of s, not the column position: Noto is third here but last in
    // kSourceName.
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
