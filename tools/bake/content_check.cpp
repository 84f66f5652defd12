// Checks the baked content folder against the catalogue: every card has its pictures in every
// group its bank needs and its clips, and every picture and clip decodes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "StrokeFile.h"
#include "loudness.hpp"

namespace {

namespace fs = std::filesystem;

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

// The names of the games in a list the build writes (name<TAB>folder a line).
std::vector<std::string> GameNames(const std::string& list) {
    std::vector<std::string> out;
    for (auto& line : Split(ReadAll(list), '\n'))
        if (!line.empty() && line[0] != '#') out.push_back(Split(line, '\t')[0]);
    return out;
}
std::vector<std::string> Games() { return GameNames(SPROUT_GAME_LIST); }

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

// Every type has at least three drawing styles; numbers have six.
int GroupsOf(const std::string& type) { return type == "Num" ? 6 : 3; }
bool HasEnglish(const std::string& type) { return type != "Word"; }  // a letter's one clip serves both

struct Png {
    bool ok = false;
    int w = 0, h = 0;
    bool transparent = false, opaque = false, whiteOnly = true;
    uint64_t hash = 1469598103934665603ull;  // FNV-1a of the decoded pixels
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
            for (int k = 0; k < 4; ++k) p.hash = (p.hash ^ px[k]) * 1099511628211ull;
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
    std::vector<float> samples;  // when 16-bit mono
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
    if (spec.format == AUDIO_S16LSB && spec.channels == 1)
        for (Uint32 i = 0; i + 1 < len; i += 2) w.samples.push_back(int16_t(buf[i] | (buf[i + 1] << 8)) / 32768.f);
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
        std::string clip = "/" + std::to_string(c.id) + ".wav";
        ExpectClip("voice/" + c.type + "/cn" + clip, 0.15, 3.0);
        if (HasEnglish(c.type)) ExpectClip("voice/" + c.type + "/en" + clip, 0.15, 3.0);
        else EXPECT_FALSE(fs::exists(Dir() + "/voice/" + c.type + "/en" + clip)) << c.type << ": a clip no game plays";
        if (c.type == "Num")
            for (int g = 1; g <= 6; ++g)  // the counting faces, white like the digits
                ExpectPicture("cards/Num/count/" + std::to_string(g) + "/" + std::to_string(c.id) + ".png", 400, 640,
                              true);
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

// Every game with a tile has its instruction in both languages, a short sentence.
TEST_F(Content, InstructionsOfEveryGame) {
    ASSERT_FALSE(Games().empty()) << SPROUT_GAME_LIST;
    for (const std::string& game : Games())
        for (const char* lang : {"cn", "en"}) ExpectClip("audio/say/" + game + "_" + lang + ".wav", 1.0, 6.0);
    // Its name too, short, for the home tile.
    for (const std::string& game : Games()) ExpectClip("audio/name/" + game + "_cn.wav", 0.3, 2.0);
    for (const char* word : {"continue", "restart", "settings", "again"})
        ExpectClip(std::string("audio/word/") + word + "_cn.wav", 0.3, 2.5);
}

TEST_F(Content, ScenePicturesAndInterface) {
    std::vector<std::string> scenes{"intro", "home"};
    for (const std::string& game : Games()) scenes.push_back(game);
    for (const std::string& s : scenes) {
        Png p = LoadPng(Dir() + "/bg/" + s + ".png");
        ASSERT_TRUE(p.ok) << s << ": " << p.error;
        EXPECT_EQ(p.w, 1920);
        EXPECT_EQ(p.h, 1080);
        EXPECT_FALSE(p.transparent) << "background " << s << " must cover the screen";
    }
    for (const std::string& t : Games()) ExpectPicture("tiles/" + t + ".png", 300, 512);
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


// The measurement the loudness check relies on: a 1 kHz sine of amplitude A reads
// -3.01 + 20 log10(A) LUFS at any rate; blocks of silence are gated out (the three that
// straddle the end of a sound count with the share of it they hold); a clip shorter than one
// block is measured in short blocks, one shorter than those as a whole.
TEST(Loudness, MeasuresTonesAsTheStandardSays) {
    struct Case {
        const char* what;
        int rate;
        float amp, seconds, silenceAfter;
        double lufs;
    };
    const Case cases[] = {
        {"a tone at 48 kHz", 48000, 0.1f, 2, 0, -23.01},
        {"the same tone at 22050 Hz", 22050, 0.1f, 2, 0, -23.01},
        {"a full-scale tone", 22050, 1.0f, 1, 0, -3.01},
        {"a tone followed by silence", 22050, 0.1f, 1, 3, -23.01 + 10 * std::log10(0.85)},
        {"a tone shorter than one block", 22050, 0.1f, 0.2f, 0, -23.01},
        // 100 ms blocks for a short clip: eight hold some of the tone, five of them all of it
        {"a short tone with silence after it", 22050, 0.1f, 0.2f, 0.1f, -23.01 + 10 * std::log10(6.5 / 8)},
        {"a click shorter than 100 ms", 22050, 0.1f, 0.05f, 0, -23.01},
    };
    for (const Case& c : cases) {
        std::vector<float> clip(size_t(c.rate * c.seconds));
        for (size_t i = 0; i < clip.size(); ++i) clip[i] = c.amp * std::sin(2 * 3.14159265f * 1000 * float(i) / c.rate);
        clip.resize(clip.size() + size_t(c.rate * c.silenceAfter), 0.f);
        EXPECT_NEAR(bake::Loudness(clip, c.rate), c.lufs, 0.1) << c.what;
    }
    EXPECT_FALSE(std::isfinite(bake::Loudness(std::vector<float>(22050, 0.f), 22050))) << "silence has no loudness";
}

std::vector<std::string> FilesIn(const std::string& rel, const std::string& ext) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(Dir() + "/" + rel, ec); !ec && it != fs::end(it); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ext)
            out.push_back(fs::relative(it->path(), Dir()).string());
    std::sort(out.begin(), out.end());
    return out;
}

// Speech at one loudness for names and one for phrases, the effects below it; every clip starts
// in silence and fades out, and no sample reaches the -1 dBFS ceiling.
TEST_F(Content, ClipsAreLoudnessMatchedAndStartSilent) {
    struct Set {
        const char* folder;
        double target;
    };
    const Set sets[] = {{"voice", bake::kNameLufs}, {"audio/common", bake::kPhraseLufs}, {"audio/say", bake::kPhraseLufs}, {"audio/name", bake::kNameLufs}, {"audio/word", bake::kNameLufs}, {"audio/sfx", bake::kSfxLufs}};
    for (const Set& set : sets) {
        auto files = FilesIn(set.folder, ".wav");
        EXPECT_FALSE(files.empty()) << set.folder;
        for (auto& rel : files) {
            Wav w = LoadWav(Dir() + "/" + rel);
            ASSERT_TRUE(w.ok && w.samples.size() > 1000) << rel << ": " << w.error;
            EXPECT_NEAR(bake::Loudness(w.samples, w.rate), set.target, bake::kLoudnessToleranceLu) << rel;
            float peak = 0, start = 0, end = 0;
            size_t ms = size_t(w.rate) / 1000;
            for (size_t i = 0; i < w.samples.size(); ++i) {
                float a = std::abs(w.samples[i]);
                peak = std::max(peak, a);
                if (i < 4 * ms) start = std::max(start, a);
                if (i + 2 * ms >= w.samples.size()) end = std::max(end, a);
            }
            EXPECT_LE(peak, 0.892f) << rel << " peaks above -1 dBFS";
            EXPECT_LE(start, 0.001f) << rel << ": the first 4 ms must be silent";
            EXPECT_LE(end, 0.02f) << rel << ": the last 2 ms must have faded out";
        }
    }
}

// Two cards of one type that look the same in one style cannot be told apart by a child.
TEST_F(Content, NoTwoCardsOfATypeShareAPictureInOneStyle) {
    std::map<std::string, std::vector<std::string>> folders;  // cards/<Type>/<style>, count faces too
    for (auto& rel : FilesIn("cards", ".png")) folders[fs::path(rel).parent_path().string()].push_back(rel);
    ASSERT_FALSE(folders.empty());
    for (auto& [folder, files] : folders) {
        std::map<uint64_t, std::string> seen;
        for (auto& rel : files) {
            Png p = LoadPng(Dir() + "/" + rel);
            ASSERT_TRUE(p.ok) << rel;
            auto [it, fresh] = seen.emplace(p.hash, rel);
            EXPECT_TRUE(fresh) << rel << " is the same picture as " << it->second;
        }
    }
}


struct Rgba {
    int w = 0, h = 0;
    std::vector<Uint8> px;  // straight RGBA
    const Uint8* at(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
};
bool LoadRgba(const std::string& path, Rgba& out) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return false;
    SDL_Surface* r = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!r) return false;
    out.w = r->w, out.h = r->h, out.px.resize(size_t(r->w) * r->h * 4);
    for (int y = 0; y < r->h; ++y)
        std::copy_n(static_cast<const Uint8*>(r->pixels) + size_t(y) * r->pitch, size_t(r->w) * 4, &out.px[size_t(y) * r->w * 4]);
    SDL_FreeSurface(r);
    return true;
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


// A counting face shows only the quantity: over the whole face there are as many marks as its
// number and nothing else (a digit would count as one more). Parts of one mark (the petals of a
// dot flower, the inline cut of a square) lie closer than 10 px; marks lie 16 px apart at least.
TEST_F(Content, CountingFacesShowAsManyMarksAsTheirNumber) {
    auto cards = Cards();
    int faces = 0;
    for (auto& c : cards) {
        if (c.type != "Num") continue;
        for (int g = 1; g <= 6; ++g) {
            std::string rel = "cards/Num/count/" + std::to_string(g) + "/" + std::to_string(c.id) + ".png";
            Rgba img;
            ASSERT_TRUE(LoadRgba(Dir() + "/" + rel, img)) << rel;
            // the whole face, at half size
            const int top = 0, W = img.w / 2, H = (img.h - top) / 2, near = 6;
            std::vector<char> on(size_t(W) * H), seen(size_t(W) * H);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) on[size_t(y) * W + x] = img.at(2 * x, top + 2 * y)[3] > 127;
            int marks = 0;
            for (size_t start = 0; start < on.size(); ++start) {
                if (!on[start] || seen[start]) continue;
                ++marks;
                std::vector<size_t> stack{start};
                seen[start] = 1;
                while (!stack.empty()) {
                    size_t i = stack.back();
                    stack.pop_back();
                    int x = int(i % W), y = int(i / W);
                    for (int dy = -near; dy <= near; ++dy)
                        for (int dx = -near; dx <= near; ++dx) {
                            int u = x + dx, v = y + dy;
                            if (u < 0 || v < 0 || u >= W || v >= H) continue;
                            size_t j = size_t(v) * W + u;
                            if (on[j] && !seen[j]) seen[j] = 1, stack.push_back(j);
                        }
                }
            }
            EXPECT_EQ(marks, c.id + 1) << rel;
            ++faces;
        }
    }
    EXPECT_EQ(faces, 60);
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

// A card's three picture styles are three different drawings (the same source and code point in
// two groups would bake the very same file).
TEST_F(Content, EveryCardsThreeStylesDiffer) {
    for (const Card& c : Cards()) {
        SCOPED_TRACE(c.type + " " + std::to_string(c.id));
        std::string files[3];
        for (int g = 1; g <= 3; ++g)
            files[g - 1] = ReadAll(Dir() + "/cards/" + c.type + "/" + std::to_string(g) + "/" + std::to_string(c.id) + ".png");
        for (int a = 0; a < 3; ++a) {
            ASSERT_FALSE(files[a].empty()) << "group " << a + 1;
            for (int b = a + 1; b < 3; ++b) EXPECT_NE(files[a], files[b]) << "groups " << a + 1 << " and " << b + 1;
        }
    }
}

#ifdef SPROUT_TEST_CONTENT_OUT
namespace {

// The test build's games have their tile, background and clips in the test build's content
// (every other file the same as the program's), and nothing of theirs is in the program's.
TEST(TestGames, OnlyInTheTestBuildsContent) {
    const std::string real = SPROUT_CONTENT_OUT, test = SPROUT_TEST_CONTENT_OUT;
    std::vector<std::string> games = Games(), testGames;
    for (const std::string& g : GameNames(SPROUT_TEST_GAME_LIST))
        if (std::find(games.begin(), games.end(), g) == games.end()) testGames.push_back(g);
    ASSERT_FALSE(testGames.empty()) << SPROUT_TEST_GAME_LIST;
    for (const std::string& g : testGames)
        for (const std::string& f : {"tiles/" + g + ".png", "bg/" + g + ".png", "audio/say/" + g + "_cn.wav",
                                     "audio/say/" + g + "_en.wav", "audio/name/" + g + "_cn.wav"}) {
            EXPECT_TRUE(fs::is_regular_file(test + "/" + f)) << f;
            EXPECT_FALSE(fs::exists(real + "/" + f)) << f << " reached the program's content";
        }
    size_t files = 0;
    for (auto& e : fs::recursive_directory_iterator(real)) {
        if (!e.is_regular_file() || e.path().filename() == "stamp") continue;
        ++files;
        fs::path other = test / fs::relative(e.path(), real);
        ASSERT_TRUE(fs::is_regular_file(other)) << other;
        EXPECT_EQ(fs::file_size(other), e.file_size()) << other;
    }
    EXPECT_GT(files, 0u);
}

}  // namespace
#endif
