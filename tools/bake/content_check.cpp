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

#include "common/StrokeFile.h"
#include "content_check.hpp"
#include "loudness.hpp"

using namespace sprout_content;

namespace {

namespace fs = std::filesystem;
TEST_F(Content, CatalogueIsTheSourceAndFollowsTheFormat) {
    std::string baked = ReadAll(Dir() + "/catalogue.csv");
    // Must stop the test here, because baked.back() below is undefined on an empty string.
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
        // An assertion rather than an expectation, since f[2] and f[3] are read next.
        ASSERT_GE(f.size(), 4u) << "line " << i + 1;
        EXPECT_FALSE(f[2].empty() || f[3].empty()) << "line " << i + 1 << " lacks a name";
    }
    // A Find game of type All takes the first 30 cards as targets: they must be Num to Appliances.
    const std::set<std::string> early = {"Num", "Animal", "Word", "Vegetable", "Transport", "Clothes", "Article",
                                         "Appliances"};
    // Guards the index in the loop below. The thirty are counted as rows of the file, so a comment
    // row among them fails too.
    ASSERT_GE(lines.size(), 30u);
    for (size_t i = 0; i < 30; ++i) {
        auto f = Split(lines[i], ',');
        EXPECT_NE(f[0], "#") << "line " << i + 1 << " must be a card";
        EXPECT_TRUE(early.count(f[0])) << "line " << i + 1 << " has type " << f[0];
    }
    // ids index the bank arrays: 0, 1, 2, ... within each type, in catalogue order.
    std::map<std::string, int> next;
    // A type's counter starts at 0 and the old value is the id expected, so the third Animal row
    // must have id 2. After the loop next[type] holds the number of cards of that type, which the
    // minimum counts below rely on.
    for (auto& c : cards) EXPECT_EQ(c.id, next[c.type]++) << c.type << " " << c.nameEn;
    const std::map<std::string, int> least = {{"Num", 10},     {"Animal", 24},  {"Word", 26},    {"Vegetable", 12},
                                              {"Transport", 14}, {"Clothes", 12}, {"Article", 12}, {"Appliances", 12},
                                              {"Fruit", 12},   {"People", 10}};
    for (auto& [type, n] : least) EXPECT_GE(next[type], n) << type;
    // The loop above has already added an entry of 0 for any listed type that was missing, so the
    // sizes can differ only when the catalogue has a type outside the list.
    EXPECT_EQ(next.size(), least.size()) << "a type outside the ten content types";
}

TEST_F(Content, EveryCardHasItsPicturesAndClips) {
    auto cards = Cards();
    // Without this an unreadable catalogue would give no cards, and the loop would pass without
    // checking anything.
    ASSERT_FALSE(cards.empty());
    for (auto& c : cards) {
        for (int g = 1; g <= GroupsOf(c.type); ++g) {
            // Number glyphs and the first letter group are tinted by the games.
            bool white = c.type == "Num" || (c.type == "Word" && g == 1);
            // Groups count from 1 but ids from 0: cards/Num/1/0.png is the digit 1 in the first
            // style. The baker draws these pictures 512 px square, inside the 400 to 640 allowed.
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
    // The leading space matters: without it "10 placeholders" would match as well.
    EXPECT_NE(stamp.find(" 0 placeholders"), std::string::npos) << stamp;
}

TEST_F(Content, CommonAudioAndSounds) {
    for (const char* array : {"great", "wrong", "complete", "quick", "what"}) {
        int n = 0;
        // Clips are numbered from 1 without gaps, and the file is opened only to see whether it
        // exists. With great_1 to great_3 present the fourth open fails and n stays 3.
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
    // Besides catching a cut-off file, this makes sure that offset 4 exists for the substr below.
    ASSERT_GT(v.size(), 10000u);
    // An MP4 file starts with a box whose first four bytes are its length and the next four its
    // type, so the name is found at offset 4.
    EXPECT_EQ(v.substr(4, 4), "ftyp");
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
    // With 400 ms blocks every 100 ms, 1 s of tone has seven full blocks and three holding 0.75,
    // 0.5 and 0.25 of it: 8.5 over 10 blocks, the 0.85 below. In the 0.3 s clip, 100 ms blocks
    // start every 25 ms: five full ones plus the same three shares make 6.5 over 8.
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
        // Appends the silence as zeros after the tone; a silenceAfter of 0 leaves the clip as it
        // is.
        clip.resize(clip.size() + size_t(c.rate * c.silenceAfter), 0.f);
        EXPECT_NEAR(bake::Loudness(clip, c.rate), c.lufs, 0.1) << c.what;
    }
    EXPECT_FALSE(std::isfinite(bake::Loudness(std::vector<float>(22050, 0.f), 22050))) << "silence has no loudness";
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
    // Grouped by parent folder, so a picture is compared only with those of the same type and
    // style: cards/Num/1 and cards/Num/count/1 are separate groups.
    for (auto& rel : FilesIn("cards", ".png")) folders[fs::path(rel).parent_path().string()].push_back(rel);
    ASSERT_FALSE(folders.empty());
    for (auto& [folder, files] : folders) {
        std::map<uint64_t, std::string> seen;
        for (auto& rel : files) {
            Png p = LoadPng(Dir() + "/" + rel);
            ASSERT_TRUE(p.ok) << rel;
            // emplace keeps the first entry when the hash is already there, so `it` names the
            // earlier picture of the pair. Only pictures with identical pixels are caught, not
            // ones that merely look alike.
            auto [it, fresh] = seen.emplace(p.hash, rel);
            EXPECT_TRUE(fresh) << rel << " is the same picture as " << it->second;
        }
    }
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
