// Each registered game's own content rows: its folder's art.tsv (home tile, background) and
// say.tsv (instruction, name). The build writes the list of games and their folders.
#include <sstream>

#include "bake.hpp"

namespace bake {

namespace {

// Builds one GameRows per line of the game list and appends it to ctx.games. LoadGames takes name
// and folder from the line, then ReadArt and ReadSay fill the same row from that folder, both
// getting their fields through Rows. Colours go through Hex and emoji through CodePoints. The
// first bad line or unreadable file ends the load with false and a message in err that names the
// file.
bool Hex(const std::string& s, unsigned& out) {
    char* stop = nullptr;
    unsigned long v = std::strtoul(s.c_str(), &stop, 16);
    // strtoul turns an empty string into 0 with stop at its end, so emptiness is tested apart.
    // "FFD166" gives 0xFFD166; "1FFD166" is over 24 bits and "FFD16G" leaves a rest, so both are
    // refused.
    if (s.empty() || *stop || v > 0xFFFFFF) return false;
    out = unsigned(v);
    return true;
}

// "270F FE0F": code points of one emoji sequence.
bool CodePoints(const std::string& s, std::vector<unsigned>& out) {
    std::stringstream ss(s);
    for (std::string hex; ss >> hex;) {
        char* stop = nullptr;
        unsigned long c = std::strtoul(hex.c_str(), &stop, 16);
        if (*stop || c == 0 || c > 0x10FFFF) return false;
        out.push_back(unsigned(c));
    }
    // A field of nothing but spaces holds no code point and counts as an error too.
    return !out.empty();
}

// The lines of one of the game's files split at tabs, comments left out; false and err when it
// cannot be read.
bool Rows(const std::string& path, std::vector<std::vector<std::string>>& rows, std::string& err) {
    std::string text;
    if (!ReadFile(path, text)) return err = "cannot read " + path, false;
    for (auto& line : SplitBy(text, '\n'))
        if (!line.empty() && line[0] != '#') rows.push_back(SplitBy(line, '\t'));
    return true;
}

bool ReadArt(GameRows& g, std::string& err) {
    std::vector<std::vector<std::string>> rows;
    const std::string path = g.dir + "/art.tsv";
    if (!Rows(path, rows, err)) return false;
    bool tile = false, bg = false;
    for (auto& f : rows) {
        std::string where = path + ": the " + f[0] + " line ";
        if (f[0] == "tile") {
            if (f.size() < 4 || !Hex(f[1], g.tileTop) || !Hex(f[2], g.tileBottom) || !CodePoints(f[3], g.tileEmoji))
                return err = where + "is not tile, two colours and an emoji", false;
            tile = true;
        } else if (f[0] == "bg") {
            if (f.size() < 6 || !Hex(f[1], g.skyTop) || !Hex(f[2], g.skyBottom) || !Hex(f[3], g.hillBack) ||
                !Hex(f[4], g.hillFront))
                return err = where + "is not bg, four colours and its emoji", false;
            // Commas part the emoji and spaces the code points of one: "1F411,270F FE0F" adds two
            // entries to decor, the second of two code points.
            for (auto& seq : SplitBy(f[5], ',')) {
                std::vector<unsigned> cps;
                if (!CodePoints(seq, cps)) return err = where + "has \"" + seq + "\", not an emoji", false;
                g.decor.push_back(cps);
            }
            bg = true;
        } else {
            return err = path + ": unknown line \"" + f[0] + "\"", false;
        }
    }
    // The two kinds of line may come in either order, but both must have been seen.
    if (!tile || !bg) return err = path + " needs a tile line and a bg line", false;
    return true;
}

bool ReadSay(GameRows& g, std::string& err) {
    std::vector<std::vector<std::string>> rows;
    const std::string path = g.dir + "/say.tsv";
    if (!Rows(path, rows, err)) return false;
    for (auto& f : rows) {
        if (f[0] == "instruction") {
            if (f.size() < 3 || f[1].empty() || f[2].empty())
                return err = path + ": the instruction line needs its Mandarin and its English", false;
            g.sayCn = f[1], g.sayEn = f[2];
        } else if (f[0] == "name") {
            if (f.size() < 2 || f[1].empty()) return err = path + ": the name line needs its Mandarin", false;
            g.nameCn = f[1];
        } else {
            return err = path + ": unknown line \"" + f[0] + "\"", false;
        }
    }
    // No flags are needed here: the lines above refuse empty texts, so an empty one means that its
    // line never came.
    if (g.sayCn.empty() || g.nameCn.empty()) return err = path + " needs an instruction line and a name line", false;
    return true;
}

}  // namespace

bool LoadGames(Context& ctx, const std::string& listFile, std::string& err) {
    std::string text;
    if (!ReadFile(listFile, text)) return err = "cannot read the game list " + listFile, false;
    for (auto& line : SplitBy(text, '\n')) {
        if (line.empty() || line[0] == '#') continue;
        auto f = SplitBy(line, '\t');
        if (f.size() != 2 || f[0].empty() || f[1].empty())
            return err = listFile + ": \"" + line + "\" is not name<TAB>folder", false;
        GameRows g;
        g.name = f[0], g.dir = f[1];
        // The row is appended after both files have passed, so a failing game leaves no
        // half-filled entry; the games before it stay in ctx.games.
        if (!ReadArt(g, err) || !ReadSay(g, err)) return false;
        ctx.games.push_back(g);
    }
    return true;
}

}  // namespace bake
