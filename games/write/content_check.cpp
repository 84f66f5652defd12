// The Write game's content: the strokes of every character, in the school's order.
#include <map>
#include <set>

#include "common/StrokeFile.h"
#include "content_check.hpp"

using namespace sprout_content;

namespace {

// The writing game's strokes: every character of the table is there with strokes, every stroke
// has a centre line of two points or more and an outline, all inside the box, and each
// character has its clips and, where the table names one, its picture.
TEST_F(Content, WritingStrokes) {
    namespace st = sprout::strokes;
    std::string why;
    auto glyphs = st::Read(ReadAll(Dir() + "/write/strokes.bin"), &why);
    ASSERT_TRUE(glyphs) << why;
    std::map<std::string, int> kinds;
    std::set<std::string> texts;
    for (const st::Glyph& g : *glyphs) {
        SCOPED_TRACE(g.text);
        ++kinds[g.kind];
        texts.insert(g.text);
        ASSERT_FALSE(g.strokes.empty());
        for (const st::Stroke& s : g.strokes) {
            EXPECT_GE(s.median.size(), 2u);
            EXPECT_FALSE(s.outline.empty());
            for (const st::Line& c : s.outline) EXPECT_GE(c.size(), 3u);
            auto inside = [](const st::Point& p) { return p.x >= 0 && p.y >= 0 && p.x <= st::kBox && p.y <= st::kBox; };
            for (const st::Point& p : s.median) EXPECT_TRUE(inside(p)) << p.x << "," << p.y;
            for (const st::Line& c : s.outline)
                for (const st::Point& p : c) EXPECT_TRUE(inside(p)) << p.x << "," << p.y;
        }
        for (const char* lang : {"cn", "en"}) ExpectClip("voice/write/" + std::string(lang) + "/" + st::KeyOf(g.text) + ".wav", 0.1, 3.0);
        if (!g.picture.empty()) ExpectPicture(g.picture + ".png", 400, 640);
    }
    EXPECT_EQ(kinds["digit"], 10);
    EXPECT_EQ(kinds["letter"], 26);
    EXPECT_GE(kinds["hanzi"], 60);
    // The first characters a kindergarten teaches, and every Num card's character.
    for (const char* c : {"人", "大", "小", "口", "日", "月", "山", "水", "火", "木", "上", "下", "中", "天", "土", "田", "手",
                          "目", "耳", "牛", "羊", "马", "鸟", "鱼", "花", "草"})
        EXPECT_TRUE(texts.count(c)) << c;
    for (const Card& c : Cards())
        if (c.type == "Num") EXPECT_TRUE(texts.count(c.name)) << c.name;
    // The licence of the Chinese stroke data ships with it.
    EXPECT_NE(ReadAll(Dir() + "/write/ARPHICPL.TXT").find("ARPHIC PUBLIC LICENSE"), std::string::npos);
}

// Where the stroke data's order is not the school's, the bake mends it (content/stroke_order.txt).
TEST_F(Content, StrokeOrderIsTheSchoolOrder) {
    namespace st = sprout::strokes;
    std::string why;
    auto glyphs = st::Read(ReadAll(Dir() + "/write/strokes.bin"), &why);
    ASSERT_TRUE(glyphs) << why;
    struct Case {
        const char* text;
        bool firstGoesLeft;  // 撇 runs down to the left, 横 to the right
    } cases[] = {{"右", true}, {"左", false}, {"大", false}, {"九", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto g = std::find_if(glyphs->begin(), glyphs->end(), [&](const st::Glyph& x) { return x.text == c.text; });
        ASSERT_NE(g, glyphs->end());
        const st::Line& first = g->strokes.at(0).median;
        EXPECT_EQ(first.back().x < first.front().x, c.firstGoesLeft);
    }
}

}  // namespace
