/*
 * Reads the baked content back from disk and turns it into plain values a test can compare.
 * Catalogue text goes through ReadAll and Split to become cards, and a card's type and id then
 * form the paths of its pictures and clips. The loaders take full paths and report failure in
 * their result, while ExpectPicture and ExpectClip take paths relative to Dir() and turn a bad
 * result into a test failure. A failed ASSERT in those two leaves only the helper, so the calling
 * test carries on with its next file.
 */
#pragma once
// What the content checks share: the baked folder, its files read back, the checks of one picture
// or clip. The shared checks (content_check.cpp) and each game's own (its folder's
// content_check.cpp) use them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "split.hpp"

namespace sprout_content {


namespace fs = std::filesystem;

// A variable that is set but empty counts as unset, so the build's own output folder is used.
inline std::string Dir() {
    const char* env = std::getenv("SPROUT_CONTENT_DIR");
    return env && *env ? env : SPROUT_CONTENT_OUT;
}
// A file that cannot be opened gives an empty string, just as an empty file does, so callers test
// for empty. Binary mode keeps carriage returns, which the catalogue test looks for.
inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
inline std::vector<std::string> Split(const std::string& s, char sep) { return bake::SplitBy(s, sep); }

// The names of the games in a list the build writes (name<TAB>folder a line).
inline std::vector<std::string> GameNames(const std::string& list) {
    std::vector<std::string> out;
    for (auto& line : Split(ReadAll(list), '\n'))
        if (!line.empty() && line[0] != '#') out.push_back(Split(line, '\t')[0]);
    return out;
}
inline std::vector<std::string> Games() { return GameNames(SPROUT_GAME_LIST); }

struct Card {
    std::string type;
    int id;
    std::string name, nameEn;
};
// `lines` receives each raw line, skipped ones too, so index i is line i + 1 of the catalogue in a
// failure message.
inline std::vector<Card> Cards(std::vector<std::string>* lines = nullptr) {
    std::vector<Card> cards;
    auto all = Split(ReadAll(Dir() + "/catalogue.csv"), '\n');
    if (lines) *lines = all;
    for (auto& l : all) {
        auto f = Split(l, ',');
        // Only a first field of exactly "#" marks a comment. Short lines are dropped here without
        // a word; the catalogue test reports them.
        if (f[0] == "#" || f.size() < 4) continue;
        cards.push_back({f[0], std::atoi(f[1].c_str()), f[2], f[3]});
    }
    return cards;
}

// Every type has at least three drawing styles; numbers have six.
inline int GroupsOf(const std::string& type) { return type == "Num" ? 6 : 3; }
inline bool HasEnglish(const std::string& type) { return type != "Word"; }  // a letter's one clip serves both

// `transparent` and `opaque` are not opposites: a glyph on a clear ground sets both. `whiteOnly`
// stays true when no solid pixel was seen, so it means something only together with `opaque`.
struct Png {
    bool ok = false;
    int w = 0, h = 0;
    bool transparent = false, opaque = false, whiteOnly = true;
    uint64_t hash = 1469598103934665603ull;  // FNV-1a of the decoded pixels
    std::string error;
};
inline Png LoadPng(const std::string& path) {
    Png p;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        p.error = IMG_GetError();
        return p;
    }
    // One fixed byte order, so that px[0] to px[3] are red, green, blue and alpha whatever the
    // file stored.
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
            // Fainter pixels, such as soft edges, are left out of the colour test. An alpha of 220
            // sets both flags, 255 only `opaque`.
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
inline Wav LoadWav(const std::string& path) {
    Wav w;
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
        w.error = SDL_GetError();
        return w;
    }
    w.ok = true, w.rate = spec.freq, w.channels = spec.channels, w.format = spec.format;
    // `len` is in bytes: 44100 bytes of 16-bit mono at 22050 Hz are 44100 / (22050 * 1 * 2) = 1
    // second.
    w.seconds = double(len) / (spec.freq * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8));
    // Other formats load with `ok` set but leave `samples` empty. Bytes 0x00 0x40 join low byte
    // first to 16384, which becomes 0.5.
    if (spec.format == AUDIO_S16LSB && spec.channels == 1)
        for (Uint32 i = 0; i + 1 < len; i += 2) w.samples.push_back(int16_t(buf[i] | (buf[i + 1] << 8)) / 32768.f);
    SDL_FreeWAV(buf);
    return w;
}

// `minSize` bounds the shorter side and `maxSize` the longer: with 400 and 640, a 400 by 640
// picture passes and a 390 by 500 one fails.
inline void ExpectPicture(const std::string& rel, int minSize, int maxSize, bool mustBeWhite = false) {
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

inline void ExpectClip(const std::string& rel, double minSec, double maxSec) {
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
        // No subsystem is started, as decoding files needs neither a window nor an audio device.
        SDL_Init(0);
        IMG_Init(IMG_INIT_PNG);
    }
    static void TearDownTestSuite() {
        IMG_Quit();
        SDL_Quit();
    }
};


// A missing folder gives an empty list instead of throwing, so callers check for that. `ext`
// includes its dot.
inline std::vector<std::string> FilesIn(const std::string& rel, const std::string& ext) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(Dir() + "/" + rel, ec); !ec && it != fs::end(it); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ext)
            out.push_back(fs::relative(it->path(), Dir()).string());
    // Directory order is unspecified; sorting keeps failure messages in the same order on every
    // run.
    std::sort(out.begin(), out.end());
    return out;
}

struct Rgba {
    int w = 0, h = 0;
    std::vector<Uint8> px;  // straight RGBA
    // No range check: x and y must lie inside the picture.
    const Uint8* at(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
};
inline bool LoadRgba(const std::string& path, Rgba& out) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return false;
    SDL_Surface* r = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!r) return false;
    // `px` has no padding between rows, while a surface row may be longer than its pixels, hence
    // the copy row by row.
    out.w = r->w, out.h = r->h, out.px.resize(size_t(r->w) * r->h * 4);
    for (int y = 0; y < r->h; ++y)
        std::copy_n(static_cast<const Uint8*>(r->pixels) + size_t(y) * r->pitch, size_t(r->w) * 4, &out.px[size_t(y) * r->w * 4]);
    SDL_FreeSurface(r);
    return true;
}

}  // namespace sprout_content
