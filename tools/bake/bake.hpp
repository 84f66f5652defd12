// The content bake: shared context and the steps it runs.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "raster.hpp"

namespace bake {

struct CardRow {
    std::string type;
    int id = 0;
    std::string name, nameEn;
    std::vector<unsigned> emoji;  // code points, fully qualified
    std::string sayCn, sayEn;     // what the voices read, when it differs from the names
};

struct Fonts {
    std::string cjkRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    std::string cjkBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
    int cjkIndex = 2;  // Simplified Chinese glyph shapes
    std::string emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    std::string dejavuDir = "/usr/share/fonts/truetype/dejavu/";
    std::string Dejavu(const std::string& file) const { return dejavuDir + file; }
};

struct Context {
    std::string contentDir;  // sources: catalogue, manifests
    std::string nodeDir;     // node_modules with @twemoji/svg and openmoji
    std::string outDir;
    Fonts fonts;
    bool cardsOnly = false;  // card pictures and voices only (quick runs and tests)
    std::vector<CardRow> cards;
    std::atomic<int> placeholders{0};
    std::atomic<int> files{0};
    std::mutex logMutex;
    void Log(const std::string& line);
    // A missing tool or package: the bake stops at the end with this message and writes no stamp.
    std::string fatal;
    void Fatal(const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex);
        if (fatal.empty()) fatal = line;
    }
    std::string Out(const std::string& rel) const { return outDir + "/" + rel; }
    // Writes a PNG (making its folder); on failure logs and counts it.
    void Save(const Image& img, const std::string& rel);
};

using Jobs = std::vector<std::function<void()>>;

// Text through SDL2_ttf, white (or the colour) on transparent. Thread-safe (one lock).
Image Text(const std::string& font, int index, int pt, const std::string& utf8, RGBA c = {1, 1, 1, 1},
           int outline = 0);
// A Noto Color Emoji glyph sequence (its bitmap size, about 136 x 128); empty on failure.
Image EmojiGlyph(const Context& ctx, const std::vector<unsigned>& cps, std::string* err);
void CloseFonts();
std::string Utf8(const std::vector<unsigned>& cps);
void MakeDirs(const std::string& path);  // mkdir -p of the folder that holds path

// Emoji artwork by source; each returns an empty image and sets err when it cannot.
enum class Style { Twemoji, OpenMoji, OpenMojiLine, Noto };
Image EmojiArt(const Context& ctx, Style style, const std::vector<unsigned>& cps, int size, std::string* err);
std::string TwemojiFile(const Context& ctx, const std::vector<unsigned>& cps);
std::string OpenMojiFile(const Context& ctx, const std::vector<unsigned>& cps, bool line);
Image Placeholder(int size);

// One character of the writing game (content/write.tsv).
struct WriteRow {
    std::string kind, text, sayCn, english, picture;
};
std::vector<WriteRow> LoadWriteRows(Context& ctx);

void AddCardJobs(Context& ctx, Jobs& jobs);
void AddWriteJobs(Context& ctx, Jobs& jobs);  // write/strokes.bin and the meaning pictures
void AddArtJobs(Context& ctx, Jobs& jobs);   // ui, shapes, tiles, backgrounds
void BakeVoices(Context& ctx);               // card names and CommonAudio (one thread: espeak is not re-entrant)
void BakeSfx(Context& ctx);
bool BakeVideo(Context& ctx, std::string* err);
void ContactSheet(Context& ctx, const std::string& path);

// Runs a program by argument vector (no shell). stdinData, when given, is written to its input.
int Run(const std::vector<std::string>& argv, const std::vector<unsigned char>* stdinData = nullptr,
        std::string* output = nullptr);
bool HaveProgram(const std::string& name);

}  // namespace bake
