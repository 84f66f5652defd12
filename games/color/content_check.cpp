// The Color game's content: the colours of colors.txt, and shapes whose drawing shows on every fill.
#include <map>

#include "content_check.hpp"

using namespace sprout_content;

namespace {

TEST_F(Content, ColoursAreBrightAndTheLastGameColourIsBlack) {
    std::istringstream in(ReadAll(Dir() + "/colors.txt"));
    std::string line;
    std::map<std::string, int> count;
    std::vector<std::vector<float>> game;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string name;
        float r, g, b;
        ASSERT_TRUE(bool(ls >> name >> r >> g >> b)) << line;
        for (float v : {r, g, b}) EXPECT_TRUE(v >= 0 && v <= 1) << line;
        std::string kind = name.substr(0, name.find('_'));
        ++count[kind];
        if (kind == "color") game.push_back({r, g, b});
        else EXPECT_GT(std::max({r, g, b}), 0.6f) << line << " is too dark to read on the backgrounds";
    }
    EXPECT_GE(count["numColor"], 3);
    EXPECT_GE(count["numContentColor"], 3);
    ASSERT_EQ(game.size(), 9u);
    EXPECT_LT(std::max({game[8][0], game[8][1], game[8][2]}), 0.15f);
}

// The Color game tints a shape's white fill and draws the shape's picture over it: its inner
// drawing (seams, panels, highlights) must still show when the fill is black and when it is white.
TEST_F(Content, ShapeDrawingsShowOnBlackAndWhiteFills) {
    auto files = FilesIn("shapes", ".png");
    ASSERT_FALSE(files.empty());
    int shapes = 0;
    for (auto& rel : files) {
        if (rel.size() > 9 && rel.substr(rel.size() - 9) == "_fill.png") continue;
        ++shapes;
        std::string fillRel = rel.substr(0, rel.size() - 4) + "_fill.png";
        Rgba draw, fill;
        ASSERT_TRUE(LoadRgba(Dir() + "/" + rel, draw) && LoadRgba(Dir() + "/" + fillRel, fill)) << rel;
        ASSERT_TRUE(draw.w == fill.w && draw.h == fill.h) << rel;
        const int edge = draw.w / 24;  // leaves out the outline round the edge of the fill
        auto deepInside = [&](int x, int y) {
            for (int dy : {-edge, 0, edge})
                for (int dx : {-edge, 0, edge}) {
                    int u = x + dx, v = y + dy;
                    if (u < 0 || v < 0 || u >= fill.w || v >= fill.h || fill.at(u, v)[3] < 250) return false;
                }
            return true;
        };
        for (float ground : {0.09f, 1.f}) {  // the game's black, and white
            int inside = 0, seen = 0;
            for (int y = 0; y < draw.h; ++y)
                for (int x = 0; x < draw.w; ++x) {
                    if (!deepInside(x, y)) continue;
                    ++inside;
                    const Uint8* d = draw.at(x, y);
                    float a = d[3] / 255.f, lum = (0.2126f * d[0] + 0.7152f * d[1] + 0.0722f * d[2]) / 255.f;
                    float over = lum * a + ground * (1 - a);
                    if (std::abs(over - ground) > 0.3f) ++seen;
                }
            ASSERT_GT(inside, 0) << rel;
            EXPECT_GT(seen, inside / 100) << rel << ": its drawing vanishes on a " << (ground > 0.5f ? "white" : "black")
                                          << " fill (" << seen << " of " << inside << " pixels stand out)";
        }
    }
    EXPECT_GE(shapes, 8);
}

}  // namespace
