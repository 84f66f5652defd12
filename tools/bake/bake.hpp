// The content bake: shared context and the steps it runs.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "raster.hpp"
#include "split.hpp"

namespace bake {

// Emoji artwork by source.
enum class Style { Twemoji, OpenMoji, OpenMojiLine, Noto, Drawn };  // Drawn: drawn.cpp, by name

// What one picture group of an emoji card is drawn from.
struct Art {
    Style style = Style::Twemoji;
    std::vector<unsigned> cps;  // code points, fully qualified
    float scale = 1;            // share of the full picture size (children drawn smaller than adults)
    std::string drawing;        // Style::Drawn: the name of the bake's own drawing
};

struct CardRow {
    std::string type;
    int id = 0;
    std::string name, nameEn;
    std::vector<unsigned> emoji;  // code points, fully qualified
    std::array<Art, 3> art;       // per picture group: the emoji, or the override of cards.tsv
    std::string sayCn, sayEn;     // what the voices read, when it differs from the names
};

// Which source draws each picture group of the emoji-drawn banks, unless a card overrides it.
inline constexpr Style kGroupStyle[3] = {Style::Twemoji, Style::OpenMoji, Style::Noto};
// Picture groups a type's bank holds (Num 6, every other type 3).
inline int CardGroups(const std::string& type) { return type == "Num" ? 6 : 3; }
// Word letters have one clip that serves both languages; every other type has an English one.
inline bool HasEnglishClip(const std::string& type) { return type != "Word"; }
std::string GroupTitle(const std::string& type, int group);
// The counting face of a number card: the digit in style `group` with that many things to count.
inline std::string CountPicture(int group, int id) {
    return "cards/Num/count/" + std::to_string(group) + "/" + std::to_string(id) + ".png";
}
// The bake's own drawings ("sheep", "mushroom", "corn", "green-pepper", "field"), in the look of
// picture group `look` (1 flat, 2 outlined, 3 shaded); empty and err for an unknown name.
bool IsDrawing(const std::string& name);
Image DrawnPicture(const std::string& name, int look, int size, std::string* err);
// Parses the style overrides of cards.tsv ("2=openmoji:1F40F; 3=@0.8"); false and err on a bad entry.
bool ParseArt(const std::string& field, std::array<Art, 3>& art, std::string* err);

struct Fonts {
    std::string cjkRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    std::string cjkBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
    int cjkIndex = 2;  // Simplified Chinese glyph shapes
    std::string emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    std::string dejavuDir = "/usr/share/fonts/truetype/dejavu/";
    std::string Dejavu(const std::string& file) const { return dejavuDir + file; }
};

// A registered game's own rows (its folder's art.tsv and say.tsv).
struct GameRows {
    std::string name, dir;  // "pair", the folder that holds it
    unsigned tileTop = 0, tileBottom = 0;
    std::vector<unsigned> tileEmoji;
    unsigned skyTop = 0, skyBottom = 0, hillBack = 0, hillFront = 0;
    std::vector<std::vector<unsigned>> decor;  // the background's emoji, scattered softly
    std::string sayCn, sayEn;                   // the instruction
    std::string nameCn;                         // the game's name, said by its tile
};

struct Context {
    std::string contentDir;  // sources: catalogue, manifests
    std::string nodeDir;     // node_modules with @twemoji/svg and openmoji
    std::string outDir;
    Fonts fonts;
    bool cardsOnly = false;  // card pictures and voices only (quick runs and tests)
    bool gamesOnly = false;  // the listed games' own pictures and clips only (over a copied bake)
    std::vector<CardRow> cards;
    std::vector<GameRows> games;  // in the list's order, the home page's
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
bool ReadFile(const std::string& path, std::string& out);  // false when it cannot be read

// Emoji artwork by source; each returns an empty image and sets err when it cannot.
Image EmojiArt(const Context& ctx, Style style, const std::vector<unsigned>& cps, int size, std::string* err,
               float scale = 1);
std::string TwemojiFile(const Context& ctx, const std::vector<unsigned>& cps);
std::string OpenMojiFile(const Context& ctx, const std::vector<unsigned>& cps, bool line);
Image Placeholder(int size);

// One character of the writing game (content/write.tsv).
struct WriteRow {
    std::string kind, text, sayCn, english, picture;
};
std::vector<WriteRow> LoadWriteRows(Context& ctx);

// Reads the build's game list (name<TAB>folder a line) and each game's rows; false and err when
// a file is missing or a line is wrong.
bool LoadGames(Context& ctx, const std::string& listFile, std::string& err);

void AddCardJobs(Context& ctx, Jobs& jobs);
void AddWriteJobs(Context& ctx, Jobs& jobs);  // write/strokes.bin and the meaning pictures
void AddArtJobs(Context& ctx, Jobs& jobs);   // ui, shapes, tiles, backgrounds
void AddGameArtJobs(Context& ctx, Jobs& jobs);  // the games' tiles and backgrounds only
void BakeGameVoices(Context& ctx);              // the games' instructions and names only
void BakeVoices(Context& ctx);               // card names and CommonAudio (one thread: espeak is not re-entrant)
void BakeSfx(Context& ctx);
bool BakeVideo(Context& ctx, std::string* err);
// Sheets of the baked cards (one PNG per type, and the counting faces) into dir; the number written.
int CardSheets(Context& ctx, const std::string& dir);
// Candidate emoji sequences in every source, side by side.
void PreviewSheet(Context& ctx, const std::string& path, const std::vector<std::vector<unsigned>>& candidates);

// Runs a program by argument vector (no shell). stdinData, when given, is written to its input.
int Run(const std::vector<std::string>& argv, const std::vector<unsigned char>* stdinData = nullptr,
        std::string* output = nullptr);
bool HaveProgram(const std::string& name);

}  // namespace bake
