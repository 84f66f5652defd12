// Checks the baked content folder against the catalogue: every card has its pictures in every
// group its bank needs and its clips, and every picture and clip decodes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "StrokeFile.h"

namespace {

std::string Dir() {
    const char* env = std::getenv("SPROUT_CONTENT_DIR");
    return env && *env ? env : SPROUT_CONTENT_OUT;
}
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) out.push_back(cur), cur.clear();
        else cur += c;
    }
    out.push_back(cur);
    return out;
}

struct Card {
    std::string type;
    int id;
    std::string name, nameEn;
};
std::vector<Card> Cards(std::vector<std::string>* lines = nullptr) {
    std::vector<Card> cards;
    auto all = Split(ReadAll(Dir() + "/catalogue.csv"), '\n');
    if (lines) *lines = all;
    for (auto& l : all) {
        auto f = Split(l, ',');
        if (f[0] == "#" || f.size() < 4) continue;
        cards.push_back({f[0], std::atoi(f[1].c_str()), f[2], f[3]});
    }
    return cards;
}

int GroupsOf(const std::string& type) {
    if (type == "Num") return 6;
    if (type == "People") return 1;
    return 3;
}

struct Png {
    bool ok = false;
    int w = 0, h = 0;
    bool transparent = false, opaque = false, whiteOnly = true;
    std::string error;
};
Png LoadPng(const std::string& path) {
    Png p;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        p.error = IMG_GetError();
        return p;
    }
    SDL_Surface* r = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!r) return p;
    p.ok = true, p.w = r->w, p.h = r->h;
    for (int y = 0; y < r->h; ++y) {
        auto* row = static_cast<const Uint8*>(r->pixels) + size_t(y) * r->pitch;
        for (int x = 0; x < r->w; ++x) {
            const Uint8* px = row + x * 4;
            if (px[3] < 250) p.transparent = true;
            if (px[3] > 200) {
                p.opaque = true;
                if (px[0] < 235 || px[1] < 235 || px[2] < 235) p.whiteOnly = false;
            }
        }
    }
    SDL_FreeSurface(r);
    return p;
}

struct Wav {
    bool ok = false;
    int rate = 0, channels = 0;
    SDL_AudioFormat format = 0;
    double seconds = 0;
    std::string error;
};
Wav LoadWav(const std::string& path) {
    Wav w;
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
        w.error = SDL_GetError();
        return w;
    }
    w.ok = true, w.rate = spec.freq, w.channels = spec.channels, w.format = spec.format;
    w.seconds = double(len) / (spec.freq * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8));
    SDL_FreeWAV(buf);
    return w;
}

void ExpectPicture(const std::string& rel, int minSize, int maxSize, bool mustBeWhite = false) {
    Png p = LoadPng(Dir() + "/" + rel);
    ASSERT_TRUE(p.ok) << rel << ": " << p.error;
    EXPECT_GE(std::min(p.w, p.h), minSize) << rel;
    EXPECT_LE(std::max(p.w, p.h), maxSize) << rel;
    EXPECT_TRUE(p.opaque) << rel << " is empty";
    if (mustBeWhite) {
        EXPECT_TRUE(p.transparent) << rel << " has no transparent ground";
        EXPECT_TRUE(p.whiteOnly) << rel << " must be white so that the games can tint it";
    }
}

void ExpectClip(const std::string& rel, double minSec, double maxSec) {
    Wav w = LoadWav(Dir() + "/" + rel);
    ASSERT_TRUE(w.ok) << rel << ": " << w.error;
    EXPECT_EQ(w.rate, 22050) << rel;
    EXPECT_EQ(w.channels, 1) << rel;
    EXPECT_EQ(w.format, AUDIO_S16LSB) << rel;
    EXPECT_GE(w.seconds, minSec) << rel;
    EXPECT_LE(w.seconds, maxSec) << rel;
}

class Content : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_Init(0);
        IMG_Init(IMG_INIT_PNG);
    }
    static void TearDownTestSuite() {
        IMG_Quit();
        SDL_Quit();
    }
};

TEST_F(Content, CatalogueIsTheSourceAndFollowsTheFormat) {
    std::string baked = ReadAll(Dir() + "/catalogue.csv");
    ASSERT_FALSE(baked.empty()) << "no catalogue in " << Dir() << ": build the content target first";
    EXPECT_EQ(baked, ReadAll(std::string(SPROUT_CONTENT_SRC) + "/catalogue.csv"));
    EXPECT_NE(baked.back(), '\n') << "a final line feed leaves an empty last card";
    std::vector<std::string> lines;
    auto cards = Cards(&lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].empty()) << "empty line " << i + 1;
        EXPECT_EQ(lines[i].find('\r'), std::string::npos) << "carriage return on line " << i + 1;
        auto f = Split(lines[i], ',');
        if (f[0] == "#") continue;
        ASSERT_GE(f.size(), 4u) << "line " << i + 1;
        EXPECT_FALSE(f[2].empty() || f[3].empty()) << "line " << i + 1 << " lacks a name";
    }
    // A Find game of type All takes the first 30 cards as targets: they must be Num to Appliances.
    const std::set<std::string> early = {"Num", "Animal", "Word", "Vegetable", "Transport", "Clothes", "Article",
                                         "Appliances"};
    ASSERT_GE(lines.size(), 30u);
    for (size_t i = 0; i < 30; ++i) {
        auto f = Split(lines[i], ',');
        EXPECT_NE(f[0], "#") << "line " << i + 1 << " must be a card";
        EXPECT_TRUE(early.count(f[0])) << "line " << i + 1 << " has type " << f[0];
    }
    // ids index the bank arrays: 0, 1, 2, ... within each type, in catalogue order.
    std::map<std::string, int> next;
    for (auto& c : cards) EXPECT_EQ(c.id, next[c.type]++) << c.type << " " << c.nameEn;
    const std::map<std::string, int> least = {{"Num", 10},     {"Animal", 24},  {"Word", 26},    {"Vegetable", 12},
                                              {"Transport", 14}, {"Clothes", 12}, {"Article", 12}, {"Appliances", 12},
                                              {"Fruit", 12},   {"People", 10}};
    for (auto& [type, n] : least) EXPECT_GE(next[type], n) << type;
    EXPECT_EQ(next.size(), least.size()) << "a type outside the ten content types";
}

TEST_F(Content, EveryCardHasItsPicturesAndClips) {
    auto cards = Cards();
    ASSERT_FALSE(cards.empty());
    for (auto& c : cards) {
        for (int g = 1; g <= GroupsOf(c.type); ++g) {
            // Number glyphs and the first letter group are tinted by the games.
            bool white = c.type == "Num" || (c.type == "Word" && g == 1);
            ExpectPicture("cards/" + c.type + "/" + std::to_string(g) + "/" + std::to_string(c.id) + ".png", 400, 640,
                          white);
        }
        for (const char* lang : {"cn", "en"})
            ExpectClip("voice/" + c.type + "/" + lang + "/" + std::to_string(c.id) + ".wav", 0.15, 3.0);
    }
}

TEST_F(Content, NothingFellBackToAPlaceholder) {
    std::string stamp = ReadAll(Dir() + "/stamp");
    ASSERT_FALSE(stamp.empty()) << "no stamp: the bake did not finish";
    EXPECT_NE(stamp.find(" 0 placeholders"), std::string::npos) << stamp;
}

TEST_F(Content, CommonAudioAndSounds) {
    for (const char* array : {"great", "wrong", "complete", "quick", "what"}) {
        int n = 0;
        while (SDL_RWops* f = SDL_RWFromFile((Dir() + "/audio/common/" + array + "_" + std::to_string(n + 1) + ".wav").c_str(), "rb")) {
            SDL_RWclose(f);
            ++n;
            ExpectClip(std::string("audio/common/") + array + "_" + std::to_string(n) + ".wav", 0.3, 4.0);
        }
        EXPECT_GE(n, 3) << array;
    }
    for (const char* sfx : {"click", "pop", "whoosh", "flip", "tick", "star", "cheer", "soft"})
        ExpectClip(std::string("audio/sfx/") + sfx + ".wav", 0.02, 2.0);
}

TEST_F(Content, ScenePicturesAndInterface) {
    for (const char* s : {"intro", "home", "pair", "maze", "find", "link", "color", "read", "turn", "write"}) {
        Png p = LoadPng(Dir() + "/bg/" + s + ".png");
        ASSERT_TRUE(p.ok) << s << ": " << p.error;
        EXPECT_EQ(p.w, 1920);
        EXPECT_EQ(p.h, 1080);
        EXPECT_FALSE(p.transparent) << "background " << s << " must cover the screen";
    }
    for (const char* t : {"pair", "maze", "find", "link", "color", "read", "turn", "write"})
        ExpectPicture(std::string("tiles/") + t + ".png", 300, 512);
    const char* white[] = {"panel", "button", "button_round", "circle", "rounded", "check", "icon_home", "icon_start",
                           "icon_pause", "icon_continue", "icon_replay", "icon_tips", "icon_lock", "icon_unlock",
                           "icon_delete", "icon_move", "icon_resize", "icon_arrow_left", "icon_arrow_right",
                           "icon_filter", "icon_close", "icon_save", "icon_eye", "icon_plus", "icon_folder",
                           "icon_clear", "icon_speaker", "border"};
    for (const char* u : white) ExpectPicture(std::string("ui/") + u + ".png", 100, 256, true);
    const char* other[] = {"toggle_off", "toggle_on", "star", "star_empty", "slider_knob", "card_front", "card_back",
                           "cover_1", "cover_2", "cover_3", "cover_4", "countdown_1", "countdown_2", "countdown_3",
                           "plus_one", "finger", "barrel", "maze_floor", "maze_wall", "maze_goal", "maze_player",
                           "maze_tip"};
    for (const char* u : other) ExpectPicture(std::string("ui/") + u + ".png", 60, 256);
    ExpectPicture("ui/slider_track.png", 20, 256);
    for (const char* s : {"football", "basketball", "rugby", "cap", "box", "balloon", "pad", "star"}) {
        ExpectPicture(std::string("shapes/") + s + ".png", 128, 512);
        ExpectPicture(std::string("shapes/") + s + "_fill.png", 128, 512, true);
    }
}

TEST_F(Content, IntroVideoIsAnMp4) {
    std::string v = ReadAll(Dir() + "/video/intro.mp4");
    ASSERT_GT(v.size(), 10000u);
    EXPECT_EQ(v.substr(4, 4), "ftyp");
}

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

}  // namespace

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
