// The writing game's content: every character's strokes in one file (write/strokes.bin, see
// common/StrokeFile.h) and the pictures of their meanings (write/pictures/).
// Chinese strokes come from hanzi-writer-data (outlines and centre lines); digits and capitals
// from content/write_lines.txt, centre lines we wrote, whose outlines the bake draws around them.
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "common/StrokeFile.h"
#include "bake.hpp"

namespace bake {

namespace {

namespace st = sprout::strokes;

constexpr float kPi = 3.14159265f;
// An arc from 0 to 90 degrees takes 90 / 6 = 15 steps, so 16 points with both ends counted.
constexpr float kArcStep = 6;        // degrees between points along an arc
constexpr float kLineHalfWidth = 46;  // half the ink width of a digit or letter, in box units
// About 19.5 degrees. Neighbouring steps of a circular arc turn by at most 6 degrees, so such an
// arc stays one band instead of being cut at every point.
constexpr float kJoinTurn = 0.34f;    // a turn sharper than this (radians) gets a round join
constexpr int kCapPoints = 20;
constexpr int kCurveSteps = 8;       // points per Bézier piece of an outline
// Added to every y read from that data, so the box becomes 0 to 1024. Outlines and centre lines
// must both get it, or they would no longer lie on each other.
constexpr float kHanziLift = 124;    // hanzi-writer-data's box runs from y -124 to 900

// Strips the carriage return too, so lines from a file with CRLF endings compare equal to plain
// ones. A blank string gives "" before b is used.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// ---- digits and letters: centre lines from our file, outlines around them

bool ParseLine(const std::string& spec, st::Line& out, std::string& err) {
    // Reads by whitespace, so extra spaces or a trailing carriage return do no harm. An empty spec
    // gets through the loop without a point and is refused by the length check at the end.
    std::stringstream in(spec);
    std::string cmd;
    auto num = [&](float& v) { return static_cast<bool>(in >> v); };
    while (in >> cmd) {
        // M and L both just append a point. An arc adds no special join either: a straight segment
        // links the last point to the arc's first one.
        if (cmd == "M" || cmd == "L") {
            float x, y;
            if (!num(x) || !num(y)) return err = cmd + " needs x y", false;
            if (cmd == "M" && !out.empty()) return err = "M only at the start", false;
            out.push_back({x, y});
        } else if (cmd == "A") {
            float cx, cy, rx, ry, a0, a1;
            if (!num(cx) || !num(cy) || !num(rx) || !num(ry) || !num(a0) || !num(a1))
                return err = "A needs cx cy rx ry from to", false;
            // At least two pieces even for a tiny arc; the ceil keeps each step at or below
            // kArcStep.
            int n = std::max(2, int(std::ceil(std::fabs(a1 - a0) / kArcStep)));
            for (int i = 0; i <= n; ++i) {
                // The difference a1 - a0 keeps its sign, so an arc given from 180 to 0 is drawn
                // the other way round from one given from 0 to 180. The order of the points is the
                // direction of the stroke.
                float a = (a0 + (a1 - a0) * i / n) * kPi / 180;
                out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
            }
        } else {
            return err = "unknown command " + cmd, false;
        }
    }
    // Where one piece starts on the last one's end the point comes once (a repeated point has no
    // direction to draw the ink around).
    st::Line kept;
    // Distance is measured to the last point kept, not the last one read, so a cluster of tiny
    // steps also shrinks to one point.
    for (const st::Point& p : out)
        if (kept.empty() || std::hypot(p.x - kept.back().x, p.y - kept.back().y) > 0.5f) kept.push_back(p);
    out = std::move(kept);
    // Checked after the repeats are gone, so two equal points fail as well. OutlineOf relies on
    // this: it takes m.front() and a neighbour of each point without testing.
    if (out.size() < 2) return err = "a stroke needs at least two points", false;
    return true;
}

// The points run anticlockwise, 18 degrees apart, and the first is not repeated at the end. The
// direction has to match the bands in OutlineOf, since opposite windings could cancel where they
// overlap.
st::Line Circle(st::Point c, float r) {
    st::Line l;
    for (int i = 0; i < kCapPoints; ++i) {
        float a = 2 * kPi * i / kCapPoints;
        l.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return l;
}

// The ink around a centre line: one band along each smooth run of it (mitred at its gentle
// turns), split at sharp turns, and a disc at the ends and at each sharp turn. All of them run
// anticlockwise, so the non-zero rule fills their union, and no band folds over itself on the
// inside of a curve (the curves are far wider than the ink).
std::vector<st::Line> OutlineOf(const st::Line& m, float hw) {
    // The change of direction at point i, which must have a neighbour on both sides. Wrapping
    // matters where the angle passes 180 degrees: from 170 to -170 the raw difference is -340, and
    // the real turn is 20.
    auto turnAt = [&](size_t i) {
        float t = std::atan2(m[i + 1].y - m[i].y, m[i + 1].x - m[i].x) - std::atan2(m[i].y - m[i - 1].y, m[i].x - m[i - 1].x);
        while (t > kPi) t -= 2 * kPi;
        while (t < -kPi) t += 2 * kPi;
        return std::fabs(t);
    };
    // Unit normal on the left of the direction a to b: a segment along +x gives (0, 1). Points
    // that coincide give a zero vector instead of a division by zero.
    auto normal = [&](size_t a, size_t b) {
        float dx = m[b].x - m[a].x, dy = m[b].y - m[a].y, len = std::hypot(dx, dy);
        return len < 1e-3f ? st::Point{0, 0} : st::Point{-dy / len, dx / len};
    };
    std::vector<st::Line> out;
    // A straight stroke from (0, 0) to (100, 0) with hw 46 ends up as three contours: this disc,
    // the band (0, -46), (100, -46), (100, 46), (0, 46), and the disc at the far end.
    out.push_back(Circle(m.front(), hw));
    size_t from = 0;
    for (size_t i = 1; i < m.size(); ++i) {
        bool last = i + 1 == m.size();
        // The last point always closes a run. Testing it first also keeps turnAt from reading m[i
        // + 1] past the end.
        if (!last && turnAt(i) <= kJoinTurn) continue;
        // The run from..i: its right side forward, its left side back.
        st::Line left, right;
        for (size_t k = from; k <= i; ++k) {
            // The ends of a run take the normal of their one segment inside it, which cuts the
            // band square there; the disc then rounds the end or fills the wedge between two
            // bands.
            st::Point n = k == from ? normal(k, k + 1) : k == i ? normal(k - 1, k) : st::Point{};
            if (k != from && k != i) {
                st::Point a = normal(k - 1, k), b = normal(k, k + 1);
                // The sum of two unit normals points along the bisector and has length 2 cos(turn
                // / 2). Dividing the unit bisector by that cosine keeps the band at full width
                // through the bend: a turn of 0.3 gives a factor of about 1.011. Points inside a
                // run turn by kJoinTurn at most, so the cosine stays above 0.98 and the 0.5 floor
                // is only a guard against long spikes.
                n = {a.x + b.x, a.y + b.y};
                float len = std::hypot(n.x, n.y);
                float c = len / 2;  // the cosine of half the turn
                n = len < 1e-3f ? a : st::Point{n.x / len / std::max(c, 0.5f), n.y / len / std::max(c, 0.5f)};
            }
            right.push_back({m[k].x - n.x * hw, m[k].y - n.y * hw});
            left.push_back({m[k].x + n.x * hw, m[k].y + n.y * hw});
        }
        // Right side forward and left side reversed make one closed ring running anticlockwise.
        // Swapping the sides would turn the winding against that of the discs.
        right.insert(right.end(), left.rbegin(), left.rend());
        out.push_back(std::move(right));
        out.push_back(Circle(m[i], hw));
        // The next run starts on the same point, so both bands reach the centre of the joining
        // disc.
        from = i;
    }
    return out;
}

// ---- Chinese characters: hanzi-writer-data's JSON

// The strings of the array after "key": (outline paths).
std::vector<std::string> JsonStrings(const std::string& json, const std::string& key) {
    // A plain text scan, not a JSON parser: it takes the first quoted occurrence of the key and
    // the bracket after it. A missing key gives an empty list, which the caller reports.
    std::vector<std::string> out;
    size_t at = json.find("\"" + key + "\"");
    if (at == std::string::npos) return out;
    at = json.find('[', at);
    if (at == std::string::npos) return out;
    int depth = 0;
    for (size_t i = at; i < json.size(); ++i) {
        char c = json[i];
        if (c == '[') ++depth;
        else if (c == ']') {
            if (--depth == 0) break;
        } else if (c == '"') {
            // The string ends at the next quote, so the data must hold no escaped quotes. Jumping
            // to that quote keeps it from being read as the start of another string, and skips
            // brackets inside the text.
            size_t end = json.find('"', i + 1);
            if (end == std::string::npos) break;
            out.push_back(json.substr(i + 1, end - i - 1));
            i = end;
        }
    }
    return out;
}

// The point lists of the array of arrays of pairs after "key": (centre lines).
std::vector<st::Line> JsonLines(const std::string& json, const std::string& key) {
    std::vector<st::Line> out;
    size_t at = json.find("\"" + key + "\"");
    if (at == std::string::npos) return out;
    at = json.find('[', at);
    if (at == std::string::npos) return out;
    // Depth 1 is the whole array, 2 one stroke, 3 one point. [[[10, 20], [30, -4]]] gives a single
    // line with the points (10, 144) and (30, 120), the lift included.
    int depth = 0;
    std::vector<float> nums;
    for (size_t i = at; i < json.size(); ++i) {
        char c = json[i];
        if (c == '[') {
            ++depth;
            if (depth == 2) out.emplace_back();
            if (depth == 3) nums.clear();
        } else if (c == ']') {
            if (depth == 3 && nums.size() == 2 && !out.empty()) out.back().push_back({nums[0], nums[1] + kHanziLift});
            if (--depth == 0) break;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t used = 0;
            // stof gets a short slice so the rest of the file is not copied for every number. For
            // "-24," used is 3; i moves on by 2 and the loop's own step does the third.
            nums.push_back(std::stof(json.substr(i, 24), &used));
            i += used - 1;
        }
    }
    return out;
}

// An SVG path of M, L, Q, C and Z in absolute coordinates, flattened into closed contours.
bool ParsePath(const std::string& d, std::vector<st::Line>& out, std::string& err) {
    // Commands are read as whole words, so a letter needs whitespace after it: "M 10 20" works and
    // "M10 20" is an unknown command. Contours are appended to out, which the caller passes in
    // empty.
    std::stringstream in(d);
    std::string tok;
    st::Point cur{};
    // Control points are lifted like end points; moving all of a curve's points by the same amount
    // moves the curve without changing its shape.
    auto pt = [&](st::Point& p) {
        if (!(in >> p.x >> p.y)) return false;
        p.y += kHanziLift;
        return true;
    };
    while (in >> tok) {
        if (tok == "M") {
            if (!pt(cur)) return err = "M needs x y", false;
            out.push_back({cur});
        } else if (out.empty()) {
            // Also guards out.back() in the branches below, which needs a contour to exist.
            return err = "the path does not start with M", false;
        } else if (tok == "L") {
            if (!pt(cur)) return err = "L needs x y", false;
            out.back().push_back(cur);
        } else if (tok == "Q") {
            st::Point c, e;
            if (!pt(c) || !pt(e)) return err = "Q needs two points", false;
            // Starts at 1 because the point for t = 0 is already in the contour; the last step
            // lands on e. Halfway the weights are 0.25, 0.5 and 0.25, so (0, 0), (50, 100), (100,
            // 0) passes through (50, 50).
            for (int i = 1; i <= kCurveSteps; ++i) {
                float t = float(i) / kCurveSteps, u = 1 - t;
                out.back().push_back({u * u * cur.x + 2 * u * t * c.x + t * t * e.x,
                                      u * u * cur.y + 2 * u * t * c.y + t * t * e.y});
            }
            cur = e;
        } else if (tok == "C") {
            st::Point c1, c2, e;
            if (!pt(c1) || !pt(c2) || !pt(e)) return err = "C needs three points", false;
            for (int i = 1; i <= kCurveSteps; ++i) {
                float t = float(i) / kCurveSteps, u = 1 - t;
                float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, k = t * t * t;
                out.back().push_back({a * cur.x + b * c1.x + c * c2.x + k * e.x, a * cur.y + b * c1.y + c * c2.y + k * e.y});
            }
            // The next piece starts here. It may only change after the loop, which still needs the
            // old start for every step.
            cur = e;
        } else if (tok == "Z") {
            // contours are closed by the reader
        } else {
            return err = "unknown path command " + tok, false;
        }
    }
    return !out.empty() || (err = "empty path", false);
}

// ---- pictures

std::vector<unsigned> CodePoints(const std::string& spec) {
    // Whitespace separates the code points, so one picture can be a sequence of several. Each word
    // must be hexadecimal, as stoul throws on anything else.
    std::vector<unsigned> cps;
    std::stringstream in(spec);
    std::string hex;
    while (in >> hex) cps.push_back(unsigned(std::stoul(hex, nullptr, 16)));
    return cps;
}

// N apples in rows, for counting.
Image CountPicture(const Context& ctx, int n, std::string* err) {
    const int S = 512;
    Image out(S, S);
    Image apple = EmojiArt(ctx, Style::Twemoji, {0x1F34E}, 160, err);
    if (apple.empty()) return Image();
    // Apples in the first and second row, indexed by n, so n must lie in 0 to 10; the job that
    // calls this lets only 1 to 10 through. Nine is the one count with a third row, added below.
    static const int kRows[11][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2, 2}, {3, 2}, {3, 3}, {4, 3}, {4, 4}, {3, 3}, {5, 5}};
    int rows[3] = {kRows[n][0], kRows[n][1], 0};
    if (n == 9) rows[2] = 3;
    int rowCount = rows[2] ? 3 : rows[1] ? 2 : 1;
    int widest = std::max({rows[0], rows[1], rows[2]});
    // Square cells, sized by whichever of width and height is tighter. Five apples sit as 3 and 2:
    // min(512 / 3, 512 / 2) * 0.98 is about 167.
    float cell = std::min(S / float(widest), S / float(rowCount)) * 0.98f;
    for (int r = 0; r < rowCount; ++r) {
        float y = S / 2.f + (r - (rowCount - 1) / 2.f) * cell - cell / 2;
        for (int i = 0; i < rows[r]; ++i) {
            // Each row is centred by its own count, so the 2 of a five sit centred under the 3.
            // The x is the cell's left edge; the apple fills 90% of the cell with a 5% margin
            // around it.
            float x = S / 2.f + (i - (rows[r] - 1) / 2.f) * cell - cell / 2;
            BlitFit(out, apple, x + cell * 0.05f, y + cell * 0.05f, cell * 0.9f, cell * 0.9f);
        }
    }
    return out;
}

}  // namespace

std::vector<WriteRow> LoadWriteRows(Context& ctx) {
    std::vector<WriteRow> rows;
    std::string text;
    if (!ReadFile(ctx.contentDir + "/write.tsv", text)) {
        ctx.Fatal("cannot read content/write.tsv");
        return rows;
    }
    int lineNo = 0;
    for (const std::string& line : SplitBy(text, '\n')) {
        ++lineNo;
        // The trimmed test comes first, so line[0] is read only on a line that has characters. A #
        // counts as a comment only in the first column.
        if (Trim(line).empty() || line[0] == '#') continue;
        auto f = SplitBy(line, '\t');
        if (f.size() < 5) {
            ctx.Fatal("content/write.tsv line " + std::to_string(lineNo) + " is not kind, text, reading, English, picture");
            continue;
        }
        // A lone "-" stands for no reading and becomes an empty string. Fields past the fifth are
        // ignored.
        rows.push_back({Trim(f[0]), Trim(f[1]), Trim(f[2]) == "-" ? "" : Trim(f[2]), Trim(f[3]), Trim(f[4])});
    }
    return rows;
}

void AddWriteJobs(Context& ctx, Jobs& jobs) {
    // Jobs hold ctx by reference, so it has to outlive them. This one loads the rows itself
    // because the list below is local to the function. Every failure returns before the write at
    // the end, so the stroke file is not written from a partial set of glyphs.
    jobs.push_back([&ctx] {
        std::vector<WriteRow> rows = LoadWriteRows(ctx);
        std::map<std::string, std::string> lines;
        std::string text;
        if (!ReadFile(ctx.contentDir + "/write_lines.txt", text)) return ctx.Fatal("cannot read content/write_lines.txt");
        for (const std::string& line : SplitBy(text, '\n')) {
            if (Trim(line).empty() || line[0] == '#') continue;
            size_t tab = line.find('\t');
            if (tab == std::string::npos) return ctx.Fatal("content/write_lines.txt: no tab in: " + line);
            // The key is used untrimmed, so it must match the row's text exactly. If a character
            // appears twice, the later line wins.
            lines[line.substr(0, tab)] = line.substr(tab + 1);
        }
        // The school order where the stroke data's differs: character -> the data's stroke numbers.
        std::map<std::string, std::vector<int>> schoolOrder;
        if (!ReadFile(ctx.contentDir + "/stroke_order.txt", text)) return ctx.Fatal("cannot read content/stroke_order.txt");
        for (const std::string& line : SplitBy(text, '\n')) {
            if (Trim(line).empty() || line[0] == '#') continue;
            size_t tab = line.find('\t');
            if (tab == std::string::npos) return ctx.Fatal("content/stroke_order.txt: no tab in: " + line);
            std::vector<int> order;
            // Empty pieces from doubled spaces are skipped. A word that is no number becomes 0,
            // which the check for a full reordering rejects.
            for (const std::string& n : SplitBy(Trim(line.substr(tab + 1)), ' '))
                if (!Trim(n).empty()) order.push_back(std::atoi(Trim(n).c_str()));
            schoolOrder[Trim(line.substr(0, tab))] = order;
        }
        std::vector<st::Glyph> glyphs;
        for (const WriteRow& r : rows) {
            st::Glyph g;
            g.text = r.text;
            g.kind = r.kind;
            g.english = r.english;
            std::string err;
            if (r.kind == "hanzi") {
                std::string json, file = ctx.nodeDir + "/hanzi-writer-data/" + r.text + ".json";
                if (!ReadFile(file, json))
                    return ctx.Fatal("missing " + file + ": install the npm package hanzi-writer-data (run tools/setup.sh)");
                std::vector<std::string> paths = JsonStrings(json, "strokes");
                std::vector<st::Line> medians = JsonLines(json, "medians");
                // Outline i and centre line i describe the same stroke, so unequal counts would
                // leave no valid pairing.
                if (paths.empty() || paths.size() != medians.size())
                    return ctx.Fatal(file + ": " + std::to_string(paths.size()) + " outlines but " +
                                     std::to_string(medians.size()) + " centre lines");
                for (size_t i = 0; i < paths.size(); ++i) {
                    st::Stroke s;
                    s.median = medians[i];
                    if (!ParsePath(paths[i], s.outline, err)) return ctx.Fatal(file + " stroke " + std::to_string(i + 1) + ": " + err);
                    g.strokes.push_back(std::move(s));
                }
                if (auto it = schoolOrder.find(r.text); it != schoolOrder.end()) {
                    // Every stroke once: a table line that is no reordering stops the bake.
                    std::vector<int> sorted = it->second;
                    std::sort(sorted.begin(), sorted.end());
                    bool whole = sorted.size() == g.strokes.size();
                    // Sorted, the numbers must read 1, 2, 3 and so on: "2 1 3" passes, while "1 1
                    // 3" fails at the second place. This also makes the index n - 1 below stay in
                    // range.
                    for (size_t i = 0; whole && i < sorted.size(); ++i) whole = sorted[i] == (int)i + 1;
                    if (!whole)
                        return ctx.Fatal("content/stroke_order.txt: " + r.text + " needs each of its " +
                                         std::to_string(g.strokes.size()) + " strokes once");
                    std::vector<st::Stroke> ordered;
                    // The table lists the data's numbers in writing order: "2 1 3" puts the data's
                    // second stroke first. Outline and centre line move together as one stroke.
                    for (int n : it->second) ordered.push_back(g.strokes[n - 1]);
                    g.strokes = std::move(ordered);
                }
            } else {
                auto it = lines.find(r.text);
                if (it == lines.end()) return ctx.Fatal("content/write_lines.txt has no line for " + r.text);
                // The order between the bars is the stroke order. An empty piece, such as after a
                // trailing bar, fails in ParseLine.
                for (const std::string& spec : SplitBy(it->second, '|')) {
                    st::Stroke s;
                    if (!ParseLine(spec, s.median, err)) return ctx.Fatal("content/write_lines.txt " + r.text + ": " + err);
                    s.outline = OutlineOf(s.median, kLineHalfWidth);
                    g.strokes.push_back(std::move(s));
                }
            }
            // Where the meaning is drawn: a catalogue card (letters as alphabet blocks), or a
            // picture baked here.
            const std::string& p = r.picture;
            // rfind with position 0 tests for a prefix only. "card:Word/x" becomes
            // "cards/Word/2/x"; any other first part gets the 1.
            if (p.rfind("card:", 0) == 0) {
                auto tid = SplitBy(p.substr(5), '/');
                if (tid.size() == 2) g.picture = "cards/" + tid[0] + "/" + (tid[0] == "Word" ? "2" : "1") + "/" + tid[1];
            } else if (p.rfind("count:", 0) == 0) {
                // The names set here must match those the picture jobs below save under, less the
                // ".png". The count is copied as text here but printed from an int there, so it
                // has to be written plainly: 3, not 03.
                g.picture = "write/pictures/count_" + p.substr(6);
            } else if (p.rfind("emoji:", 0) == 0 || p.rfind("drawn:", 0) == 0) {
                g.picture = "write/pictures/" + st::KeyOf(r.text);
            }
            glyphs.push_back(std::move(g));
        }
        std::string path = ctx.Out("write/strokes.bin");
        MakeDirs(path);
        // Binary mode keeps newline bytes in the packed data from being translated on Windows.
        std::ofstream(path, std::ios::binary) << st::Write(glyphs);
        ++ctx.files;
    });
    // The pictures, one job each.
    std::vector<WriteRow> rows = LoadWriteRows(ctx);
    std::map<std::string, bool> counts;
    for (const WriteRow& r : rows) {
        const std::string& p = r.picture;
        if (p.rfind("count:", 0) == 0) {
            // Rows with the same count share one picture, so it is queued once.
            if (counts[p]) continue;
            counts[p] = true;
            int n = std::atoi(p.c_str() + 6);
            jobs.push_back([&ctx, n] {
                std::string err;
                // A count outside 1 to 10 never reaches the row table; the empty image sends it to
                // the placeholder.
                Image img = n >= 1 && n <= 10 ? CountPicture(ctx, n, &err) : Image();
                // The commas keep all three steps under the if. A picture that cannot be made is
                // counted and logged, and the placeholder is saved under the same name, so the
                // glyph's path still has an image.
                if (img.empty()) ++ctx.placeholders, ctx.Log("write count " + std::to_string(n) + ": " + err), img = Placeholder(512);
                ctx.Save(img, "write/pictures/count_" + std::to_string(n) + ".png");
            });
        } else if (p.rfind("emoji:", 0) == 0) {
            std::vector<unsigned> cps = CodePoints(p.substr(6));
            std::string key = st::KeyOf(r.text);
            // cps and key are captured by value, since the rows they come from are gone once this
            // function returns.
            jobs.push_back([&ctx, cps, key] {
                std::string err;
                Image img = EmojiArt(ctx, Style::Twemoji, cps, 512, &err);
                if (img.empty()) ++ctx.placeholders, ctx.Log("write picture " + key + ": " + err), img = Placeholder(512);
                ctx.Save(img, "write/pictures/" + key + ".png");
            });
        } else if (p.rfind("drawn:", 0) == 0) {
            std::string name = p.substr(6), key = st::KeyOf(r.text);
            jobs.push_back([&ctx, name, key] {
                std::string err;
                Image img = DrawnPicture(name, 1, 512, &err);
                if (img.empty()) ++ctx.placeholders, ctx.Log("write picture " + key + ": " + err), img = Placeholder(512);
                ctx.Save(img, "write/pictures/" + key + ".png");
            });
        }
    }
}

}  // namespace bake
