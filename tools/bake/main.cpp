// sprout_bake: turns content/ sources into the baked content folder.
//   sprout_bake --content DIR --node DIR --games LIST --out DIR [--only cards]
//   sprout_bake ... --only games --base DIR   the listed games' tiles, backgrounds and clips over
//                                            a copy of the bake in DIR (the test build's games)
//   sprout_bake ... --sheets DIR        contact sheets of the baked cards (run after a bake)
//   sprout_bake ... --preview FILE.png [--emoji "1F411,1F40F"]   candidate emoji in every source
// Missing tools or packages stop the bake with a message naming the package; a single broken
// source file is logged and replaced by a placeholder so the game always finds its files.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "bake.hpp"

// Runs the bake from the command line and supplies text and emoji drawing, child processes and
// file access to it. main reads the options, then takes one path: games over a copy of an earlier
// bake, contact sheets, an emoji preview, or a bake of the cards or of everything. That last path
// queues picture jobs, runs them on a pool of threads beside a voice and a video thread, and joins
// them all before it looks at ctx.fatal. The stamp file goes first and is written last, so that
// its presence marks a finished bake.
extern char** environ;
namespace fs = std::filesystem;

namespace bake {

// Jobs on several threads log through here; the lock keeps each line whole.
void Context::Log(const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex);
    std::cerr << "bake: " << line << "\n";
}

// Makes the parent folders of a file path, not the path itself: "out/cards/a.png" makes out/cards.
// An error is dropped here and shows when the file is written.
void MakeDirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
}

// Writes one picture below the output folder. A failed write is logged and the bake goes on.
void Context::Save(const Image& img, const std::string& rel) {
    std::string path = Out(rel), err;
    MakeDirs(path);
    if (!SavePng(img, path, &err)) Log(rel + ": cannot write the picture: " + err);
    ++files;
}

// The measures are for a 512 px picture and scale with s: at size 256, s is 0.5, so the box is 200
// px wide with corners of 24 px.
Image Placeholder(int size) {
    Image img(size, size);
    float s = size / 512.f;
    Fill(img, RoundBox(size / 2.f, size / 2.f, 200 * s, 200 * s, 48 * s), Hex(0xD9DEE6));
    Fill(img, Stroke(RoundBox(size / 2.f, size / 2.f, 200 * s, 200 * s, 48 * s), 6 * s), Hex(0xA7B0BE));
    Image q = Text("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, int(260 * s), "?", Hex(0x8A94A6));
    BlitFit(img, q, size * 0.3f, size * 0.25f, size * 0.4f, size * 0.5f);
    return img;
}

// The lead byte tells the length and every further byte carries six bits: 0x270F becomes E2 9C 8F,
// and 0x1F411 becomes F0 9F 90 91.
std::string Utf8(const std::vector<unsigned>& cps) {
    std::string s;
    for (unsigned c : cps) {
        if (c < 0x80) s += char(c);
        else if (c < 0x800) s += char(0xC0 | (c >> 6)), s += char(0x80 | (c & 63));
        else if (c < 0x10000)
            s += char(0xE0 | (c >> 12)), s += char(0x80 | ((c >> 6) & 63)), s += char(0x80 | (c & 63));
        else
            s += char(0xF0 | (c >> 18)), s += char(0x80 | ((c >> 12) & 63)), s += char(0x80 | ((c >> 6) & 63)),
                s += char(0x80 | (c & 63));
    }
    return s;
}

// Guards fontCache and the fonts in it. It is held for the whole of a rendering, since picture
// jobs share the cached fonts and a font carries state such as its outline.
static std::mutex ttfMutex;
static std::map<std::string, TTF_Font*> fontCache;

// The caller must hold ttfMutex. A font that cannot be opened is cached as null, so later calls
// for the same file, index and size return null without another try.
static TTF_Font* FontLocked(const std::string& file, int index, int pt) {
    std::string key = file + "#" + std::to_string(index) + "@" + std::to_string(pt);
    auto it = fontCache.find(key);
    if (it != fontCache.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(file.c_str(), pt, index);
    fontCache[key] = f;
    return f;
}

// Call it before TTF_Quit and after the threads that draw text are joined: it closes the fonts
// they share.
void CloseFonts() {
    std::lock_guard<std::mutex> lock(ttfMutex);
    for (auto& [key, f] : fontCache)
        if (f) TTF_CloseFont(f);
    fontCache.clear();
}

// Renders in white and uses just the alpha of the result, so the colour comes from c alone. An
// empty image means that the font or the rendering failed.
Image Text(const std::string& font, int index, int pt, const std::string& utf8, RGBA c, int outline) {
    std::lock_guard<std::mutex> lock(ttfMutex);
    Image out;
    TTF_Font* f = FontLocked(font, index, pt);
    if (!f) return out;
    TTF_SetFontOutline(f, outline);
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    // The font is shared through the cache, and EmojiGlyph sets no outline of its own, so the
    // outline must go back to 0 here.
    TTF_SetFontOutline(f, 0);
    if (!s) return out;
    SDL_Surface* r = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!r) return out;
    out = Image(r->w, r->h);
    for (int y = 0; y < r->h; ++y) {
        // Rows are stepped by pitch, because SDL may pad them beyond four bytes a pixel.
        auto* row = static_cast<const Uint8*>(r->pixels) + size_t(y) * r->pitch;
        for (int x = 0; x < r->w; ++x) {
            // Image holds premultiplied colour: a glyph alpha of 255 with c.a 0.5 gives a = 0.5,
            // and a red of 1 is stored as 0.5.
            float a = row[x * 4 + 3] / 255.f * c.a;
            float* p = out.at(x, y);
            p[0] = c.r * a, p[1] = c.g * a, p[2] = c.b * a, p[3] = a;
        }
    }
    SDL_FreeSurface(r);
    return out;
}

// Draws one emoji sequence in the font's own colours. On failure the image is empty, and err, when
// given, mostly says why, so that the caller can choose something else.
Image EmojiGlyph(const Context& ctx, const std::vector<unsigned>& cps, std::string* err) {
    std::lock_guard<std::mutex> lock(ttfMutex);
    Image out;
    TTF_Font* f = FontLocked(ctx.fonts.emoji, 0, 109);
    if (!f) {
        if (err) *err = std::string("cannot open the emoji font: ") + TTF_GetError();
        return out;
    }
    // The zero-width joiner (200D) and the variation selector (FE0F) steer how glyphs join and
    // need no glyph of their own; every other code point must have one.
    for (unsigned c : cps)
        if (c != 0x200D && c != 0xFE0F && !TTF_GlyphIsProvided32(f, c)) {
            if (err) *err = "the emoji font has no glyph for it";
            return out;
        }
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, Utf8(cps).c_str(), SDL_Color{0, 0, 0, 255});
    if (!s) {
        if (err) *err = TTF_GetError();
        return out;
    }
    SDL_Surface* r = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!r) return out;
    out = Image(r->w, r->h);
    for (int y = 0; y < r->h; ++y) {
        auto* row = static_cast<const Uint8*>(r->pixels) + size_t(y) * r->pitch;
        for (int x = 0; x < r->w; ++x) {
            float a = row[x * 4 + 3] / 255.f;
            float* p = out.at(x, y);
            // Unlike Text, this keeps the rendered colours and multiplies them by alpha, as Image
            // expects.
            for (int k = 0; k < 3; ++k) p[k] = row[x * 4 + k] / 255.f * a;
            p[3] = a;
        }
    }
    SDL_FreeSurface(r);
    // A sequence the font cannot join comes out as several glyphs side by side (each about 136 px).
    int x0, y0, x1, y1;
    // One glyph of about 136 px passes the limit of 190, while two side by side, about 272 px, do
    // not. A picture with no opaque pixel fails as well.
    if (!OpaqueBox(out, x0, y0, x1, y1) || (x1 - x0) > 190) {
        if (err) *err = "the emoji font has no single glyph for it";
        return Image();
    }
    return out;
}

// Starts a program found through PATH, without a shell, so arguments need no quoting. It waits for
// the end and returns the exit code, or -1 when the program could not be started or was ended by a
// signal. With output set, standard output and standard error are appended to it together.
int Run(const std::vector<std::string>& argv, const std::vector<unsigned char>* stdinData, std::string* output) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (stdinData) {
        if (pipe(inPipe) != 0) return -1;
        posix_spawn_file_actions_adddup2(&fa, inPipe[0], 0);
        // The child must not keep the write end, or its own copy would hold its standard input
        // open and it would never see the end of the data.
        posix_spawn_file_actions_addclose(&fa, inPipe[1]);
    } else {
        // Without data the child reads an end of file at once instead of taking input from the
        // bake's terminal.
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    }
    if (output) {
        if (pipe(outPipe) != 0) return -1;
        posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
        posix_spawn_file_actions_adddup2(&fa, outPipe[1], 2);
        posix_spawn_file_actions_addclose(&fa, outPipe[0]);
    }
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // These ends belong to the child now. If the parent kept outPipe[1] open, the reader below
    // would never get its end of file.
    if (inPipe[0] >= 0) close(inPipe[0]);
    if (outPipe[1] >= 0) close(outPipe[1]);
    if (rc != 0) {
        if (inPipe[1] >= 0) close(inPipe[1]);
        if (outPipe[0] >= 0) close(outPipe[0]);
        return -1;
    }
    // Output is drained on its own thread while the input is written. On one thread, a child that
    // fills its output pipe would stop reading, and both sides would wait for each other.
    std::thread reader;
    if (output)
        reader = std::thread([&] {
            char buf[4096];
            ssize_t n;
            while ((n = read(outPipe[0], buf, sizeof buf)) > 0) output->append(buf, size_t(n));
            close(outPipe[0]);
        });
    if (stdinData) {
        size_t off = 0;
        while (off < stdinData->size()) {
            // write may take just part of the data, so off moves on by what was taken; an error
            // ends the feeding, and the exit code then tells how the child fared.
            ssize_t n = write(inPipe[1], stdinData->data() + off, stdinData->size() - off);
            if (n <= 0) break;
            off += size_t(n);
        }
        // Closing the pipe is what tells the child that its input is complete, so it must come
        // before the waits below.
        close(inPipe[1]);
    }
    // After the join, output is complete and no other thread touches it.
    if (reader.joinable()) reader.join();
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveProgram(const std::string& name) {
    const char* path = getenv("PATH");
    std::stringstream ss(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(ss, dir, ':'))
        if (access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

// Binary mode keeps the bytes as they are, and out stays untouched when the file cannot be opened.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace bake

using namespace bake;


// Reads the catalogue and the art/voice manifest and checks that they agree line by line.
static bool LoadCards(Context& ctx, std::string& err) {
    std::string cat, man;
    if (!ReadFile(ctx.contentDir + "/catalogue.csv", cat)) return err = "cannot read content/catalogue.csv", false;
    if (!ReadFile(ctx.contentDir + "/cards.tsv", man)) return err = "cannot read content/cards.tsv", false;
    // A final line feed would leave an empty last line, so it gets a message of its own.
    if (cat.empty() || cat.back() == '\n') return err = "catalogue.csv must not end with a line feed", false;
    // Manifest lines by type and id, so their order need not follow the catalogue. A later line
    // with the same key replaces the earlier one.
    std::map<std::pair<std::string, int>, CardRow> rows;
    int lineNo = 0;
    for (auto& line : SplitBy(cat, '\n')) {
        ++lineNo;
        auto f = SplitBy(line, ',');
        // The whole first field must be "#" for a comment here, whereas the manifest below skips
        // any line that begins with it.
        if (!f.empty() && f[0] == "#") continue;
        if (f.size() < 4 || f[1].empty() || f[3].empty() || line.find('\r') != std::string::npos)
            return err = "catalogue.csv line " + std::to_string(lineNo) + " is not type,id,name,nameEn", false;
        CardRow c;
        c.type = f[0], c.id = std::stoi(f[1]), c.name = f[2], c.nameEn = f[3];
        ctx.cards.push_back(c);
    }
    lineNo = 0;
    for (auto& line : SplitBy(man, '\n')) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        auto f = SplitBy(line, '\t');
        if (f.size() < 4) return err = "cards.tsv line " + std::to_string(lineNo) + " has too few fields", false;
        CardRow r;
        std::string where = "cards.tsv line " + std::to_string(lineNo) + ": ";
        char* stop = nullptr;
        r.type = f[0], r.id = int(std::strtol(f[1].c_str(), &stop, 10)), r.nameEn = f[2];
        if (f[1].empty() || *stop) return err = where + "the id is not a number", false;
        std::stringstream cps(f[3]);
        for (std::string hex; cps >> hex;) {
            unsigned long c = std::strtoul(hex.c_str(), &stop, 16);
            if (*stop || c == 0 || c > 0x10FFFF) return err = where + "\"" + hex + "\" is not a code point", false;
            r.emoji.push_back(unsigned(c));
        }
        // All three art choices start as the card's emoji in the style of their group; the seventh
        // field, when there is one, is then parsed over these defaults, so this must come first.
        for (int g = 0; g < 3; ++g) r.art[size_t(g)] = {kGroupStyle[g], r.emoji, 1, ""};
        if (f.size() > 4) r.sayCn = f[4];
        if (f.size() > 5) r.sayEn = f[5];
        std::string artErr;
        if (f.size() > 6 && !ParseArt(f[6], r.art, &artErr)) return err = where + artErr, false;
        rows[{r.type, r.id}] = r;
    }
    for (auto& c : ctx.cards) {
        auto it = rows.find({c.type, c.id});
        if (it == rows.end()) {
            // The card still gets its files (placeholder pictures, spoken names): log and go on.
            std::cerr << "bake: content/cards.tsv has no line for " << c.type << " " << c.id << " (" << c.nameEn
                      << "): its pictures will be placeholders\n";
            // The card keeps its empty emoji and art.
            continue;
        }
        // The English name stands in both files as a cross-check: a wrong id in the manifest would
        // otherwise give a card another card's pictures.
        if (it->second.nameEn != c.nameEn)
            return err = "cards.tsv line for " + c.type + " " + std::to_string(c.id) + " says \"" +
                         it->second.nameEn + "\" but the catalogue says \"" + c.nameEn + "\"",
                   false;
        c.emoji = it->second.emoji, c.art = it->second.art, c.sayCn = it->second.sayCn, c.sayEn = it->second.sayEn;
    }
    return true;
}

static bool CheckSources(Context& ctx, std::string& err) {
    struct Need {
        std::string path, package;
    };
    // One known file stands for each package, so that a missing package stops the bake here with
    // advice on what to install.
    std::vector<Need> needs = {
        {ctx.fonts.cjkRegular, "the Debian package fonts-noto-cjk"},
        {ctx.fonts.cjkBold, "the Debian package fonts-noto-cjk"},
        {ctx.fonts.emoji, "the Debian package fonts-noto-color-emoji"},
        {ctx.fonts.Dejavu("DejaVuSans-Bold.ttf"), "the Debian package fonts-dejavu-core"},
        {ctx.fonts.Dejavu("DejaVuSerif-Bold.ttf"), "the Debian package fonts-dejavu-core"},
        {ctx.nodeDir + "/@twemoji/svg/1f600.svg", "the npm package @twemoji/svg (run tools/setup.sh)"},
        {ctx.nodeDir + "/openmoji/color/svg/1F600.svg", "the npm package openmoji (run tools/setup.sh)"},
        {ctx.nodeDir + "/openmoji/black/svg/1F600.svg", "the npm package openmoji (run tools/setup.sh)"},
        {ctx.nodeDir + "/hanzi-writer-data/ARPHICPL.TXT", "the npm package hanzi-writer-data (run tools/setup.sh)"},
    };
    for (auto& n : needs)
        if (access(n.path.c_str(), R_OK) != 0) return err = "missing " + n.path + ": install " + n.package, false;
    if (!HaveProgram("ffmpeg")) return err = "missing the program ffmpeg: install the Debian package ffmpeg", false;
    return true;
}

// The listed games' own pictures and clips over a copy of a whole bake: every file of `base`
// linked into the output folder (copied where a link cannot be made), then the games' files.
static int BakeGamesOver(Context& ctx, const std::string& base) {
    if (access((base + "/stamp").c_str(), R_OK) != 0) {
        std::cerr << "bake: no baked content in " << base << ": bake first\n";
        return 1;
    }
    std::error_code ec;
    // The output folder is emptied before base is walked, so the two must be different folders.
    fs::remove_all(ctx.outDir, ec);
    fs::create_directories(ctx.outDir, ec);
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        fs::path to = fs::path(ctx.outDir) / fs::relative(it->path(), base);
        if (it->is_directory()) {
            // The walk reaches a folder before its contents, so the folder exists when its files
            // are linked. The stamp of base is left out, since this bake is not finished yet.
            fs::create_directories(to, ec);
        } else if (it->path().filename() != "stamp") {
            std::error_code lec;
            // A link fails across file systems, for instance. Its error has its own variable,
            // because an error in ec would end the walk.
            fs::create_hard_link(it->path(), to, lec);
            if (lec) fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, lec);
            if (lec) return std::cerr << "bake: cannot copy " << it->path() << ": " << lec.message() << "\n", 1;
        }
    }
    if (ec) return std::cerr << "bake: cannot read " << base << ": " << ec.message() << "\n", 1;
    // The dummy driver lets SDL start on a machine without a display; the hint must be set before
    // SDL_Init.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::cerr << "bake: cannot start SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    Jobs jobs;
    AddGameArtJobs(ctx, jobs);
    std::thread voice([&] { BakeGameVoices(ctx); });
    for (auto& job : jobs) job();
    // The clips are made beside the pictures, so this join must come before the fonts are closed
    // and ctx.fatal is read.
    voice.join();
    CloseFonts();
    TTF_Quit();
    SDL_Quit();
    if (!ctx.fatal.empty()) return std::cerr << "bake: " << ctx.fatal << "\n", 1;
    std::ofstream(ctx.Out("stamp")) << "baked " << ctx.files << " files of " << ctx.games.size()
                                    << " games over " << base << "\n";
    return 0;
}

int main(int argc, char** argv) {
    auto t0 = std::chrono::steady_clock::now();
    Context ctx;
    std::string sheets, preview, candidates, gameList, base;
    bool cardsOnly = false;  // --only cards: card pictures and voices (quick runs and tests)
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--content") ctx.contentDir = v;
        else if (k == "--node") ctx.nodeDir = v;
        else if (k == "--out") ctx.outDir = v;
        else if (k == "--sheets") sheets = v;
        else if (k == "--preview") preview = v;
        else if (k == "--emoji") candidates = v;
        else if (k == "--games") gameList = v;
        else if (k == "--base") base = v;
        else if (k == "--only" && v == "cards") cardsOnly = ctx.cardsOnly = true;
        else if (k == "--only" && v == "games") ctx.gamesOnly = true;
        else {
            std::cerr << "bake: unknown option " << k << "\n";
            return 2;
        }
    }
    if (ctx.contentDir.empty() || ctx.nodeDir.empty() || ctx.outDir.empty()) {
        std::cerr << "usage: sprout_bake --content DIR --node DIR --out DIR [--games LIST] [--only cards]"
                     " [--only games --base DIR] [--sheets DIR] [--preview FILE.png [--emoji LIST]]\n";
        return 2;
    }
    if (ctx.gamesOnly && base.empty()) {
        std::cerr << "bake: --only games bakes over a copy of a whole bake: name it with --base DIR\n";
        return 2;
    }
    std::string err;
    if (!gameList.empty() && !LoadGames(ctx, gameList, err)) {
        std::cerr << "bake: " << err << "\n";
        return 1;
    }
    // This path leaves before the checks below, as it takes the cards from base and needs no
    // catalogue or manifest.
    if (ctx.gamesOnly) return BakeGamesOver(ctx, base);
    if (!CheckSources(ctx, err) || !LoadCards(ctx, err)) {
        std::cerr << "bake: " << err << "\n";
        return 1;
    }
    // A whole bake without the games would leave the home page without its tiles.
    if (gameList.empty() && !cardsOnly && sheets.empty() && preview.empty()) {
        std::cerr << "bake: a whole bake needs the game list: --games LIST (the build writes games.txt)\n";
        return 2;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::cerr << "bake: cannot start SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    if (!sheets.empty()) {
        // The sheets show cards that are already baked, so a finished bake must be there.
        if (access(ctx.Out("stamp").c_str(), R_OK) != 0) {
            std::cerr << "bake: no baked content in " << ctx.outDir << ": bake first\n";
            return 1;
        }
        int n = CardSheets(ctx, sheets);
        std::cerr << "bake: " << n << " contact sheets in " << sheets << "\n";
        return n > 0 ? 0 : 1;
    }
    if (!preview.empty()) {
        // Comma-separated sequences; without a list, every emoji card of the catalogue.
        std::vector<std::vector<unsigned>> list;
        // "1F411,1F40F" gives two sequences of one code point each; an empty piece adds nothing.
        for (auto& seq : SplitBy(candidates, ',')) {
            std::vector<unsigned> cps;
            std::stringstream ss(seq);
            for (std::string hex; ss >> hex;) cps.push_back(unsigned(std::strtoul(hex.c_str(), nullptr, 16)));
            if (!cps.empty()) list.push_back(cps);
        }
        if (candidates.empty())
            for (auto& c : ctx.cards)
                if (!c.emoji.empty() && c.type != "Word") list.push_back(c.emoji);
        PreviewSheet(ctx, preview, list);
        return 0;
    }
    std::error_code ec;
    // The old stamp goes before anything else changes, so a bake that stops halfway does not look
    // finished.
    fs::remove(ctx.Out("stamp"), ec);
    // Each folder is baked whole: a file an earlier bake made and no source makes any more goes.
    for (const char* dir : {"cards", "voice", "audio", "bg", "tiles", "ui", "shapes", "video"})
        if (!cardsOnly || dir == std::string("cards") || dir == std::string("voice")) fs::remove_all(ctx.Out(dir), ec);
    fs::create_directories(ctx.outDir, ec);

    // The queue is filled before the pool starts and not changed afterwards, so the workers can
    // read it without a lock.
    Jobs jobs;
    AddCardJobs(ctx, jobs);
    if (!cardsOnly) AddArtJobs(ctx, jobs), AddWriteJobs(ctx, jobs);
    // Speech and the video run beside the picture jobs on threads of their own.
    bool videoOk = true;
    std::string videoErr;
    // The sound effects follow the voices on the same thread; a cards-only bake leaves them out.
    std::thread voice([&] {
        BakeVoices(ctx);
        if (!cardsOnly) BakeSfx(ctx);
    });
    // videoOk and videoErr are written on this thread and read after its join, so they need no
    // lock.
    std::thread video([&] {
        if (!cardsOnly) videoOk = BakeVideo(ctx, &videoErr);
    });
    // Each worker takes the next index in one atomic step, so no job runs twice. With three jobs,
    // indices 0, 1 and 2 are run, and a worker that draws 3 or more stops.
    std::atomic<size_t> next{0};
    // hardware_concurrency may return 0 when the number is unknown; the pool still gets two
    // threads.
    unsigned n = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < n; ++i)
        pool.emplace_back([&] {
            for (size_t j; (j = next++) < jobs.size();) jobs[j]();
        });
    for (auto& t : pool) t.join();
    voice.join();
    video.join();
    // Reported after the joins, so a failed video ends the bake below like any other fatal error,
    // without a stamp.
    if (!videoOk) ctx.Fatal(videoErr);
    if (!ctx.fatal.empty()) {
        std::cerr << "bake: " << ctx.fatal << "\n";
        return 1;
    }
    fs::copy_file(ctx.contentDir + "/catalogue.csv", ctx.Out("catalogue.csv"), fs::copy_options::overwrite_existing, ec);
    fs::copy_file(ctx.contentDir + "/ARPHICPL.TXT", ctx.Out("write/ARPHICPL.TXT"),
                  fs::copy_options::overwrite_existing, ec);
    fs::copy_file(ctx.contentDir + "/colors.txt", ctx.Out("colors.txt"), fs::copy_options::overwrite_existing, ec);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Written after the copies, since --sheets and --base take this file as the sign of a finished
    // bake.
    std::ofstream(ctx.Out("stamp")) << "baked " << ctx.files << " files, " << ctx.placeholders
                                    << " placeholders, in " << secs << " s\n";
    std::cerr << "bake: " << ctx.files << " files (" << ctx.placeholders << " placeholders) in " << secs << " s\n";
    // The cached fonts must be closed while SDL_ttf is still running.
    CloseFonts();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
