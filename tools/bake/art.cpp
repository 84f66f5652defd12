// Interface pictures, Color-game shapes, home tiles and scene backgrounds, drawn from shapes,
// text and emoji art.
#include <cmath>
#include <map>
#include <random>

#include "bake.hpp"

namespace bake {

namespace {

constexpr float PI = float(M_PI);
const RGBA kWhite{1, 1, 1, 1};
const RGBA kInk = Hex(0x2E3047);  // outline colour of drawings

// Turns the sample point by -deg about (cx, cy), which turns the shape by +deg, clockwise on
// screen because y grows downwards. With 90 degrees about (0, 0), the sample (0, 10) reads the
// shape at (10, 0), so what lay to the right now lies below.
Sdf Rotated(Sdf s, float cx, float cy, float deg) {
    float c = std::cos(-deg * PI / 180), sn = std::sin(-deg * PI / 180);
    return [=](float x, float y) {
        float dx = x - cx, dy = y - cy;
        return s(cx + dx * c - dy * sn, cy + dx * sn + dy * c);
    };
}
// The distance is multiplied by k as well, so that it stays in output pixels. With k = 2 the
// sample (128, 128) reads the shape at (64, 64), and a distance of -10 there becomes -20. Amounts
// given to Grow or Stroke after scaling must therefore be multiplied by k; amounts given before it
// must not.
Sdf Scaled(Sdf s, float k) {  // shapes drawn for 128 px used at 128 * k
    return [=](float x, float y) { return s(x / k, y / k) * k; };
}
Sdf Triangle(float ax, float ay, float bx, float by, float cx, float cy) {
    return Polygon({{ax, ay}, {bx, by}, {cx, cy}});
}
// The shaft stops at the base of the head, which lies head units back from the tip and is 0.75 *
// head wide to each side. Arrow(104, 64, 22, 64, 10, 40) has its base at x = 62 with corners at y
// = 34 and 94. The tip is pulled in by 3 because Grow adds 2 around the head. The two ends must
// differ, as the direction is divided by their distance.
Sdf Arrow(float x0, float y0, float x1, float y1, float shaft, float head) {
    float dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    float ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
    float bx = x1 - ux * head, by = y1 - uy * head;
    return Union(Segment(x0, y0, bx, by, shaft),
                 Grow(Triangle(x1 - ux * 3, y1 - uy * 3, bx + nx * head * 0.75f, by + ny * head * 0.75f,
                               bx - nx * head * 0.75f, by - ny * head * 0.75f),
                      2));
}

// White icons on transparent, designed on a 128 grid.
std::map<std::string, Sdf> Icons() {
    // The key becomes the file name under ui/, so renaming an entry renames its picture.
    std::map<std::string, Sdf> m;
    // The door is cut out last and reaches y = 112 while the walls end at 110, so it is open at
    // the bottom with no sliver left under it.
    m["icon_home"] = Subtract(Union(Grow(Triangle(64, 20, 110, 60, 18, 60), 4), RoundBox(64, 82, 32, 28, 6)),
                              RoundBox(64, 96, 10, 16, 4));
    m["icon_start"] = Grow(Triangle(46, 30, 98, 64, 46, 98), 6);
    m["icon_pause"] = Union(RoundBox(46, 64, 12, 36, 6), RoundBox(82, 64, 12, 36, 6));
    m["icon_continue"] = Union(RoundBox(34, 64, 8, 34, 5), Grow(Triangle(58, 32, 102, 64, 58, 96), 5));
    // Angles grow clockwise from the right. The arc runs from about -58 to 261 degrees, which
    // leaves a gap of some 41 degrees at the top for the arrowhead.
    m["icon_replay"] = Union(Arc(64, 66, 34, 14, -0.9f * PI / 2 + 0.4f, 1.45f * PI),
                             Grow(Triangle(70, 14, 70, 50, 96, 32), 3));
    m["icon_tips"] = Union(Union(Circle(64, 52, 32), RoundBox(64, 84, 17, 10, 4)),
                           Union(RoundBox(64, 102, 15, 5, 4), RoundBox(64, 114, 9, 4, 3)));
    {
        // Body and keyhole are shared by the closed and the open lock. The keyhole is subtracted
        // from the finished union, so it goes through whatever lies there.
        Sdf body = RoundBox(64, 84, 36, 28, 8);
        Sdf keyhole = Union(Circle(64, 80, 7), RoundBox(64, 92, 4, 10, 2));
        // PI to 2 * PI is the upper half of the circle, as y grows downwards. The legs run on from
        // its ends to y = 62, past the body's top edge at 56, so no gap shows between them.
        m["icon_lock"] = Subtract(Union(body, Union(Arc(64, 50, 22, 12, PI, 2 * PI), Union(Segment(42, 50, 42, 62, 6),
                                                                                            Segment(86, 50, 86, 62, 6)))),
                                  keyhole);
        m["icon_unlock"] = Subtract(Union(body, Union(Arc(86, 40, 22, 12, PI, 2 * PI), Segment(108, 40, 108, 58, 6))),
                                    keyhole);
    }
    m["icon_delete"] = Union(Union(RoundBox(64, 30, 42, 6, 3), RoundBox(64, 21, 13, 6, 3)),
                             Subtract(Polygon({{30, 42}, {98, 42}, {90, 112}, {38, 112}}),
                                      Union(Union(RoundBox(50, 77, 3.5f, 24, 3), RoundBox(64, 77, 3.5f, 24, 3)),
                                            RoundBox(78, 77, 3.5f, 24, 3))));
    m["icon_move"] = Union(Union(Arrow(64, 64, 64, 10, 6, 22), Arrow(64, 64, 64, 118, 6, 22)),
                           Union(Arrow(64, 64, 10, 64, 6, 22), Arrow(64, 64, 118, 64, 6, 22)));
    m["icon_resize"] = Union(Union(Arrow(64, 64, 22, 106, 7, 28), Arrow(64, 64, 106, 22, 7, 28)),
                             Subtract(RoundBox(64, 64, 50, 50, 8), RoundBox(64, 64, 42, 42, 4)));
    m["icon_resize"] = Union(Arrow(64, 64, 20, 108, 7, 30), Arrow(64, 64, 108, 20, 7, 30));
    m["icon_arrow_left"] = Arrow(104, 64, 22, 64, 10, 40);
    m["icon_arrow_right"] = Arrow(24, 64, 106, 64, 10, 40);
    m["icon_filter"] = Grow(Polygon({{22, 26}, {106, 26}, {74, 66}, {74, 104}, {54, 92}, {54, 66}}), 4);
    m["icon_close"] = Union(Segment(32, 32, 96, 96, 10), Segment(96, 32, 32, 96, 10));
    m["icon_save"] = Subtract(Grow(Polygon({{24, 20}, {90, 20}, {108, 38}, {108, 108}, {20, 108}, {20, 24}}), 2),
                              Union(RoundBox(64, 86, 26, 14, 3), RoundBox(58, 36, 22, 11, 2)));
    {
        // Two circles of radius 76, centred 52 below and above the middle, overlap in a lens that
        // reaches 76 - 52 = 24 up and down and about 55 to each side. The hole of radius 23 must
        // stay under 24, or the lids would be cut through.
        Sdf lens = Intersect(Circle(64, 64 + 52, 76), Circle(64, 64 - 52, 76));
        m["icon_eye"] = Union(Subtract(lens, Circle(64, 64, 23)), Circle(64, 64, 13));
    }
    m["icon_plus"] = Union(Segment(64, 22, 64, 106, 11), Segment(22, 64, 106, 64, 11));
    m["icon_folder"] = Union(RoundBox(64, 72, 48, 34, 8), RoundBox(40, 36, 24, 10, 5));
    // The groove is cut before the turn, so it slants with the brush; the line underneath is added
    // outside Rotated and stays level.
    m["icon_clear"] = Union(Rotated(Subtract(RoundBox(64, 58, 24, 40, 8), RoundBox(64, 88, 30, 3, 0)), 64, 58, 45),
                            RoundBox(64, 114, 48, 4, 3));
    // Both waves share the centre (66, 64) and open to the right, around angle 0; the outer one
    // spans slightly more, about 51 degrees each way against 45.
    m["icon_speaker"] = Union(Grow(Polygon({{18, 48}, {40, 48}, {66, 24}, {66, 104}, {40, 80}, {18, 80}}), 3),
                              Union(Arc(66, 64, 22, 9, -PI / 4, PI / 4), Arc(66, 64, 42, 9, -PI / 3.5f, PI / 3.5f)));
    // The Color game's second cue: one mark per colour (white, red, orange, yellow, green, blue,
    // purple, pink, black), told apart by form alone.
    m["mark_0"] = Subtract(Circle(64, 64, 40), Circle(64, 64, 22));                       // ring
    m["mark_1"] = Grow(Triangle(64, 26, 102, 94, 26, 94), 4);                             // triangle
    m["mark_2"] = Grow(Polygon({{64, 22}, {106, 64}, {64, 106}, {22, 64}}), 2);          // diamond
    m["mark_3"] = Union(Segment(64, 28, 64, 100, 13), Segment(28, 64, 100, 64, 13));     // plus
    m["mark_4"] = RoundBox(64, 64, 34, 34, 5);                                            // square
    m["mark_5"] = Union(RoundBox(64, 44, 40, 10, 5), RoundBox(64, 84, 40, 10, 5));       // two bars
    m["mark_6"] = Union(Segment(34, 34, 94, 94, 12), Segment(94, 34, 34, 94, 12));       // cross
    m["mark_7"] = Union(Union(Circle(40, 82, 15), Circle(88, 82, 15)), Circle(64, 40, 15));  // three dots
    m["mark_8"] = Circle(64, 64, 30);                                                     // dot
    return m;
}

// The result keeps the size of src, so the picture itself must leave room for the shadow, more
// below than above because dy moves it down. The card does so: its box covers y 16 to 232 of 256,
// leaving 24 pixels underneath.
Image WithShadow(const Image& src, int radius, float dy, float alpha) {
    Image out(src.w, src.h);
    Image sh = Shadow(src, radius, Rgb(0.15f, 0.18f, 0.3f, alpha));
    Blit(out, sh, 0, dy, float(src.w), float(src.h));
    Blit(out, src, 0, 0, float(src.w), float(src.h));
    return out;
}

// The two strokes share the point (54, 90), which joins them into one tick. The drawing is laid
// out on the 128 grid and scaled to s.
Image CheckMark(int s, RGBA c) {
    Image img(s, s);
    float k = s / 128.f;
    Fill(img, Scaled(Union(Segment(30, 66, 54, 90, 11), Segment(54, 90, 98, 40, 11)), k), c);
    return img;
}

Image StarPicture(int s, bool gold) {
    Image img(s, s);
    float k = s / 128.f;
    Sdf star = Scaled(Grow(Star(64, 68, 50, 22, 5), 6), k);
    if (gold) {
        // The star is already in pixels, so the rim's width is multiplied by k. This wider star
        // goes first and shows only where it sticks out from under the next fill.
        Fill(img, Grow(star, 3 * k), Hex(0xE08A00));
        FillPaint(img, star, [&](float, float y) { return Mix(Hex(0xFFE45C), Hex(0xFFB300), y / s); });
        // The highlight is an ellipse clipped to the star before its growth, so it stays clear of
        // the rounded edge.
        Fill(img, Scaled(Intersect(Grow(Star(64, 68, 50, 22, 5), 0), Ellipse(52, 44, 22, 14)), k), Rgb(1, 1, 1, 0.5f));
    } else {
        Fill(img, Grow(star, 3 * k), Hex(0xA9B1C2));
        Fill(img, star, Hex(0xDCE1EA));
        // The empty star gets a pale line set 9 grid units inside its edge in place of the gold
        // star's highlight.
        Fill(img, Stroke(Grow(star, -9 * k), 2.5f * k), Rgb(1, 1, 1, 0.6f));
    }
    return img;
}

// A big label with a white rim and a dark edge (count-down numbers, +1).
Image Label(const Context& ctx, const std::string& text, int w, int h, RGBA top, RGBA bottom) {
    Image g(w, h);
    Image t = Text(ctx.fonts.cjkBold, ctx.fonts.cjkIndex, 300, text);
    // The box leaves 12% free at the sides and 10% above and below for the rims added later. For
    // the 160 pixel high +1 that is 16 pixels, just the reach of the dark edge.
    BlitFit(g, t, w * 0.12f, h * 0.1f, w * 0.76f, h * 0.8f);
    // Distances measured from the drawn glyphs let the text be widened like any other shape.
    std::vector<float> d = DistanceField(g);
    auto D = [&](float x, float y) {
        // Samples outside the picture read the nearest border pixel, which keeps the index within
        // d.
        return d[size_t(std::clamp(int(y), 0, h - 1)) * w + std::clamp(int(x), 0, w - 1)];
    };
    Image out(w, h);
    // Painted from the widest to the narrowest, each fill covering the middle of the one before:
    // dark to 16 pixels out, white to 10, then the coloured text. What remains visible is a white
    // rim of 10 pixels and a dark edge of 6.
    Fill(out, [&](float x, float y) { return D(x, y) - 16; }, Hex(0x3A3350));
    Fill(out, [&](float x, float y) { return D(x, y) - 10; }, kWhite);
    FillPaint(out, [&](float x, float y) { return D(x, y); }, [&](float, float y) { return Mix(top, bottom, y / h); });
    return WithShadow(out, 8, 6, 0.35f);
}

void AddUi(Context& ctx, Jobs& jobs) {
    for (auto& [name, sdf] : Icons()) {
        // The job may run after Icons()'s map is gone, so it owns copies of the shape and the
        // name. The context is held by reference and has to outlive the jobs.
        Sdf s = sdf;
        std::string n = name;
        jobs.push_back([&ctx, s, n] {
            Image img(128, 128);
            Fill(img, s, kWhite);
            ctx.Save(img, "ui/" + n + ".png");
        });
    }
    jobs.push_back([&ctx] {
        Image panel(256, 256);
        Fill(panel, RoundBox(128, 128, 128, 128, 48), kWhite);
        ctx.Save(panel, "ui/panel.png");
        Image button(256, 112);
        // The corner radius equals half the height, 56, so the button's ends are half circles.
        Fill(button, RoundBox(128, 56, 128, 56, 56), kWhite);
        ctx.Save(button, "ui/button.png");
        Image round(256, 256);
        // A radius of 127 instead of 128 keeps the circle one pixel clear of the picture's edge.
        Fill(round, Circle(128, 128, 127), kWhite);
        ctx.Save(round, "ui/button_round.png");
        Image circle(128, 128);
        Fill(circle, Circle(64, 64, 63), kWhite);
        ctx.Save(circle, "ui/circle.png");
        Image rounded(128, 128);
        Fill(rounded, RoundBox(64, 64, 64, 64, 24), kWhite);
        ctx.Save(rounded, "ui/rounded.png");
        for (int on = 0; on < 2; ++on) {
            Image t(128, 128);
            // Both states use the same two boxes, so the toggle does not change size when it is
            // switched. The inner box is 8 pixels smaller on each side, which leaves the outer one
            // showing as a border.
            Fill(t, RoundBox(64, 64, 54, 54, 20), on ? Hex(0x3FB950) : Hex(0xB8C0CC));
            Fill(t, RoundBox(64, 64, 46, 46, 14), on ? Hex(0x4CC764) : kWhite);
            if (on) Blit(t, CheckMark(128, kWhite), 0, 0, 128, 128);
            ctx.Save(t, on ? "ui/toggle_on.png" : "ui/toggle_off.png");
        }
        ctx.Save(CheckMark(128, kWhite), "ui/check.png");
        ctx.Save(StarPicture(128, true), "ui/star.png");
        ctx.Save(StarPicture(128, false), "ui/star_empty.png");
        Image track(256, 32);
        Fill(track, RoundBox(128, 16, 126, 12, 12), Hex(0xE3E7EE));
        Fill(track, Stroke(RoundBox(128, 16, 126, 12, 12), 1.5f), Hex(0xC3CAD6));
        ctx.Save(track, "ui/slider_track.png");
        Image knob(64, 64);
        // The shadow goes first, one pixel larger than the knob and centred 3 pixels lower. It
        // ends at y = 34 + 27 = 61, still inside the 64 pixel picture.
        Fill(knob, Circle(32, 34, 27), Rgb(0.1f, 0.15f, 0.3f, 0.25f));
        Fill(knob, Circle(32, 31, 26), kWhite);
        Fill(knob, Ring(32, 31, 25, 3), Hex(0xC3CAD6));
        ctx.Save(knob, "ui/slider_knob.png");
        Image border(256, 256);
        // The box stops 8 pixels short of the picture's edge, which leaves room for the outer part
        // of the line.
        Fill(border, Stroke(RoundBox(128, 128, 120, 120, 40), 8), kWhite);
        ctx.Save(border, "ui/border.png");
    });
    jobs.push_back([&ctx] {
        Image card(256, 256);
        // Centred at 124, not 128, to leave more room below than above for the shadow.
        Fill(card, RoundBox(128, 124, 108, 108, 36), kWhite);
        Image front = WithShadow(card, 14, 6, 0.35f);
        ctx.Save(front, "ui/card_front.png");
        Image back(256, 256);
        // The same box as the front's, with the same shadow below, so that both faces cover the
        // same area when one replaces the other.
        Sdf shape = RoundBox(128, 124, 108, 108, 36);
        // The colour runs along the diagonal: x + y goes from 0 at the top left to 512 at the
        // bottom right.
        FillPaint(back, shape, [](float x, float y) { return Mix(Hex(0x6FA8FF), Hex(0x3D6FE0), (x + y) / 512); });
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 5; ++i) {
                // Five steps of 40 from 48 and 44 put the middle star at (128, 124), the centre of
                // the card. Each star is clipped 14 pixels inside the edge.
                float cx = 48 + i * 40, cy = 44 + j * 40;
                Fill(back, Intersect(Star(cx, cy, 11, 5, 5), Grow(shape, -14)), Rgb(1, 1, 1, 0.35f));
            }
        Fill(back, Stroke(Grow(shape, -9), 4), Rgb(1, 1, 1, 0.9f));
        ctx.Save(WithShadow(back, 14, 6, 0.35f), "ui/card_back.png");
    });
    jobs.push_back([&ctx] {
        const unsigned colors[4][2] = {{0xFF8A80, 0xF0506E}, {0xFFD166, 0xF4A020}, {0x7ED6A5, 0x2EAF74},
                                       {0xB39DFF, 0x7C5CE0}};
        for (int c = 0; c < 4; ++c) {
            Image cover(256, 256);
            Sdf shape = RoundBox(128, 128, 120, 120, 32);
            // Each row of colors holds one cover's top and bottom colour, and c picks both the row
            // and the pattern below.
            FillPaint(cover, shape, [&](float, float y) { return Mix(Hex(colors[c][0]), Hex(colors[c][1]), y / 256); });
            // a different pattern per cover: dots, stripes, hearts of circles, stars
            for (int j = 0; j < 6; ++j)
                for (int i = 0; i < 6; ++i) {
                    // Six steps of 42 from 23 end at 233, so the pattern is centred on 128. Marks
                    // in the outer rows can pass the limit 6 pixels inside the edge, at 242, and
                    // are trimmed there.
                    float cx = 23 + i * 42, cy = 23 + j * 42;
                    Sdf p = c == 0 ? Circle(cx, cy, 7)
                          : c == 1 ? Rotated(RoundBox(cx, cy, 16, 4, 4), cx, cy, 45)
                          : c == 2 ? Union(Circle(cx - 5, cy - 3, 6), Circle(cx + 5, cy - 3, 6))
                                   : Star(cx, cy, 10, 4.5f, 5);
                    Fill(cover, Intersect(p, Grow(shape, -6)), Rgb(1, 1, 1, 0.28f));
                }
            Image q = Text(ctx.fonts.cjkBold, ctx.fonts.cjkIndex, 200, "?");
            Image qs = Shadow(q, 6, Rgb(0, 0, 0, 0.3f));
            Image layer(256, 256);
            // The shadow uses the same box as the question mark but 6 pixels lower, and goes on
            // the layer first so that the mark covers it.
            BlitFit(layer, qs, 78, 62, 100, 140);
            BlitFit(layer, q, 78, 56, 100, 140);
            Blit(cover, layer, 0, 0, 256, 256);
            // Drawn after the pattern and the question mark, so the white rim runs unbroken over
            // them.
            Fill(cover, Stroke(Grow(shape, -7), 3.5f), Rgb(1, 1, 1, 0.85f));
            ctx.Save(cover, "ui/cover_" + std::to_string(c + 1) + ".png");
        }
    });
    jobs.push_back([&ctx] {
        // Indexed by n - 1: the count-down goes 3, 2, 1 and so passes from the red pair through
        // the yellow to the green.
        const unsigned cols[3][2] = {{0x7BE37B, 0x2FB24C}, {0xFFE066, 0xFF9F1C}, {0xFF8FA3, 0xE5383B}};
        for (int n = 1; n <= 3; ++n)
            ctx.Save(Label(ctx, std::to_string(n), 256, 256, Hex(cols[n - 1][0]), Hex(cols[n - 1][1])),
                     "ui/countdown_" + std::to_string(n) + ".png");
        ctx.Save(Label(ctx, "+1", 256, 160, Hex(0xFFE45C), Hex(0xFF9F1C)), "ui/plus_one.png");
    });
    jobs.push_back([&ctx] {
        std::string err;
        Image finger = EmojiArt(ctx, Style::Twemoji, {0x1F446}, 256, &err);
        // Without its art the bake goes on: a placeholder of the same size is saved under the same
        // name, and ctx.placeholders counts it.
        if (finger.empty()) ctx.Log("ui/finger.png: " + err + "; wrote a placeholder"), ++ctx.placeholders,
            finger = Placeholder(256);
        ctx.Save(WithShadow(finger, 8, 6, 0.3f), "ui/finger.png");
        Image player = EmojiArt(ctx, Style::Twemoji, {0x1F430}, 256, &err);
        if (player.empty()) ++ctx.placeholders, player = Placeholder(256);
        ctx.Save(player, "ui/maze_player.png");
        Image goal = EmojiArt(ctx, Style::Twemoji, {0x1F955}, 256, &err);
        if (goal.empty()) ++ctx.placeholders, goal = Placeholder(256);
        ctx.Save(goal, "ui/maze_goal.png");

        Image floor(128, 128);
        Fill(floor, RoundBox(64, 64, 64, 64, 10), Hex(0xFFF4D6));
        // The remainders scatter the dots without a random generator, so every tile is the same.
        // Dot 3, for example, lands at (20 + 111 % 90, 18 + 159 % 92) = (41, 85). The centres stay
        // below 110, well inside the 128 pixel tile.
        for (int i = 0; i < 6; ++i)
            Fill(floor, Circle(20 + (i * 37) % 90, 18 + (i * 53) % 92, 3.5f), Hex(0xF2E2B5));
        ctx.Save(floor, "ui/maze_floor.png");
        Image wall(128, 128);
        Fill(wall, RoundBox(64, 64, 64, 64, 18), Hex(0x3E9B4F));
        // The lighter box covers y 2 to 114 of the dark one, so 14 pixels of dark show below it
        // and only 2 above. That makes the block look raised.
        FillPaint(wall, RoundBox(64, 58, 58, 56, 16), [](float, float y) { return Mix(Hex(0x7DD87A), Hex(0x4CB75C), y / 128); });
        ctx.Save(wall, "ui/maze_wall.png");
        Image tip(64, 64);
        Fill(tip, Circle(32, 32, 26), Rgb(1, 1, 1, 0.9f));
        Fill(tip, Circle(32, 32, 19), Hex(0xFFC83D));
        ctx.Save(tip, "ui/maze_tip.png");

        // The barrel is light grey and white so that the game's tint gives it its colour.
        Image barrel(256, 256);
        Sdf body = Intersect(RoundBox(128, 136, 92, 104, 30), Ellipse(128, 136, 128, 150));
        // Grown by 5 and drawn first, this becomes the barrel's outline once the body is painted
        // over it.
        Fill(barrel, Grow(body, 5), Hex(0x8E96A6));
        FillPaint(barrel, body, [](float x, float) {
            // The brightest column is x = 110, left of the middle, and the grey is full from 100
            // pixels away. The right side, at x = 210, is therefore darker than the left edge at
            // 36, where t is 0.74.
            float t = std::abs(x - 110) / 100;
            return Mix(kWhite, Hex(0xC9CED8), std::clamp(t, 0.f, 1.f));
        });
        // The hoops lie 66 pixels above and below the body's centre at 136. They are drawn wider
        // than the barrel and clipped to its outline, so their ends follow its edge.
        for (float y : {70.f, 202.f})
            Fill(barrel, Intersect(RoundBox(128, y, 120, 9, 4), Grow(body, 5)), Hex(0x9AA2B1));
        // The opening at the top: the larger ellipse is the rim that stays visible around the dark
        // one.
        Fill(barrel, Ellipse(128, 38, 86, 18), Hex(0x8E96A6));
        Fill(barrel, Ellipse(128, 38, 78, 13), Hex(0x4A5060));
        ctx.Save(barrel, "ui/barrel.png");
    });
}

// ----- Color game shapes: a drawing (outline and detail) and a white fill mask ------------------

struct ShapeArt {
    Sdf fill;                                    // the tinted area
    std::function<void(Image&, float)> details;  // drawn over it (k = pixels per 128 grid unit)
};

// Each details function captures by value, because the shapes it uses are locals of these blocks
// and it is called from a job later on. It draws on the 128 grid and scales by k.
std::map<std::string, ShapeArt> Shapes() {
    std::map<std::string, ShapeArt> m;
    const float lw = 3.2f;  // half line width on the 128 grid
    {
        Sdf ball = Circle(64, 64, 54);
        m["football"] = {ball, [=](Image& img, float k) {
                             // a centre pentagon, five spokes, and five edge pentagons joined by seams
                             auto pentagon = [](float cx, float cy, float r, float rot) {
                                 // Vertex 0 lies at angle rot and the others follow clockwise in
                                 // steps of 72 degrees. The spokes and seams below rely on this
                                 // numbering.
                                 std::vector<std::pair<float, float>> p;
                                 for (int j = 0; j < 5; ++j)
                                     p.push_back({cx + r * std::cos(rot + j * 2 * PI / 5), cy + r * std::sin(rot + j * 2 * PI / 5)});
                                 return p;
                             };
                             // Starting at -PI / 2 puts vertex 0 at the top, and vertex i at the
                             // same angle as edge pentagon i.
                             auto centre = pentagon(64, 64, 17, -PI / 2);
                             Fill(img, Scaled(Polygon(centre), k), kInk);
                             std::vector<std::vector<std::pair<float, float>>> outer;
                             for (int i = 0; i < 5; ++i) {
                                 float a = -PI / 2 + i * 2 * PI / 5;
                                 // the edge pentagon points a vertex back at the centre
                                 outer.push_back(pentagon(64 + 55 * std::cos(a), 64 + 55 * std::sin(a), 16, a + PI));
                                 // The edge pentagons are centred 55 from the middle, just outside
                                 // the ball's radius of 54, so they are clipped to the ball and
                                 // only their inner part remains.
                                 Fill(img, Scaled(Intersect(Polygon(outer.back()), ball), k), kInk);
                                 // Both ends lie on the same ray: the centre's vertex 17 units out
                                 // and the edge pentagon's vertex 0 at 55 - 16 = 39.
                                 Fill(img, Scaled(Segment(centre[i].first, centre[i].second, outer[i][0].first, outer[i][0].second, 2.4f), k), kInk);
                             }
                             for (int i = 0; i < 5; ++i) {
                                 auto& p = outer[i];
                                 auto& q = outer[(i + 1) % 5];
                                 // Vertex 4 of one pentagon faces vertex 1 of the next: for the
                                 // top one, about (79, 14) joins (107, 34). The remainder in q's
                                 // index lets the last pentagon join the first.
                                 Fill(img, Scaled(Intersect(Segment(p[4].first, p[4].second, q[1].first, q[1].second, 2.4f), ball), k), kInk);
                             }
                         }};
        m["basketball"] = {ball, [=](Image& img, float k) {
                               // The side seams are parts of two large rings centred outside the
                               // ball; they cross the middle line at -12 + 62 = 50 and 140 - 62 =
                               // 78, 14 to each side of the centre. Segment takes half the line's
                               // width and Ring the whole, hence 2 * lw.
                               Sdf seams = Union(Union(Segment(64, 10, 64, 118, lw), Segment(10, 64, 118, 64, lw)),
                                                 Union(Ring(-12, 64, 62, 2 * lw), Ring(140, 64, 62, 2 * lw)));
                               Fill(img, Scaled(Intersect(seams, ball), k), kInk);
                           }};
    }
    {
        // Two circles of radius 78, centred 50 above and below, leave a lens 28 high and about 60
        // long to each side of the middle. The turn by -25 degrees raises its right end.
        Sdf lens = Rotated(Intersect(Circle(64, 64 + 50, 78), Circle(64, 64 - 50, 78)), 64, 64, -25);
        m["rugby"] = {lens, [=](Image& img, float k) {
                          Sdf lace = Union(Segment(40, 64, 88, 64, 2.6f), Segment(50, 56, 50, 72, 2.6f));
                          lace = Union(lace, Union(Segment(60, 56, 60, 72, 2.6f), Segment(70, 56, 70, 72, 2.6f)));
                          lace = Union(lace, Segment(80, 56, 80, 72, 2.6f));
                          // The lace is laid out level and then turned about the same point by the
                          // same angle as the ball; a change to one turn must be made to the
                          // other.
                          Fill(img, Scaled(Rotated(lace, 64, 64, -25), k), kInk);
                          // Each band comes within 84 - 70 = 14 units of the long axis. Clipping
                          // to the lens, which is already turned, cuts off the rest of the rings.
                          Fill(img, Scaled(Intersect(Rotated(Union(Ring(64, 64 + 84, 70, 2 * 2.2f), Ring(64, 64 - 84, 70, 2 * 2.2f)),
                                                             64, 64, -25),
                                                     lens),
                                           k),
                               kInk);
                      }};
    }
    {
        // The box keeps only the part of the circle above y = 76, which gives the cap its flat
        // base.
        Sdf dome = Intersect(Circle(60, 74, 44), RoundBox(60, 52, 50, 24, 0));
        // The box begins at x = 64, so only the ellipse's right part is kept and the brim points
        // one way.
        Sdf brim = Intersect(Ellipse(82, 76, 44, 12), RoundBox(100, 76, 36, 20, 0));
        Sdf cap = Union(Union(dome, brim), RoundBox(60, 73, 44, 5, 3));
        m["cap"] = {cap, [=](Image& img, float k) {
                        Fill(img, Scaled(Intersect(Union(Segment(60, 30, 60, 76, 2.2f), Union(Ring(90, 76, 44, 4.4f),
                                                                                        Ring(30, 76, 44, 4.4f))),
                                                   dome),
                                         k),
                             kInk);
                        Fill(img, Scaled(Circle(60, 30, 5), k), kInk);
                        Fill(img, Scaled(Segment(18, 76, 104, 76, 2.4f), k), kInk);
                    }};
    }
    {
        Sdf box = Polygon({{64, 18}, {108, 38}, {108, 90}, {64, 112}, {20, 90}, {20, 38}});
        m["box"] = {box, [=](Image& img, float k) {
                        // White over the top face and black over the right one are translucent, so
                        // they lighten and darken whatever colour the fill is given; the left face
                        // shows it unchanged. The three faces meet at (64, 58).
                        Fill(img, Scaled(Polygon({{64, 18}, {108, 38}, {64, 58}, {20, 38}}), k), Rgb(1, 1, 1, 0.35f));
                        Fill(img, Scaled(Polygon({{64, 58}, {108, 38}, {108, 90}, {64, 112}}), k), Rgb(0, 0, 0, 0.15f));
                        Fill(img, Scaled(Union(Segment(20, 38, 64, 58, 2.4f), Segment(108, 38, 64, 58, 2.4f)), k), kInk);
                        Fill(img, Scaled(Segment(64, 58, 64, 112, 2.4f), k), kInk);
                        // The tape starts at (42, 28), the middle of the top's back left edge,
                        // crosses to the middle of the front right edge at (86, 48) and hangs down
                        // the right face.
                        Fill(img, Scaled(Union(Segment(42, 28, 86, 48, 5), Segment(86, 48, 86, 70, 5)), k),
                             Rgb(1, 1, 1, 0.55f));
                    }};
    }
    {
        // The knot's tip at y = 92 lies above the balloon's lower end at 52 + 44 = 96, so the two
        // overlap and form one tinted area.
        Sdf balloon = Union(Ellipse(64, 52, 38, 44), Grow(Triangle(64, 92, 57, 102, 71, 102), 1.5f));
        m["balloon"] = {balloon, [=](Image& img, float k) {
                            Fill(img, Scaled(Rotated(Ellipse(50, 34, 7, 13), 50, 34, 30), k), Rgb(1, 1, 1, 0.6f));
                            // the string hangs below the tinted part
                            Fill(img, Scaled(Union(Arc(58, 112, 8, 2.2f, -PI / 2, PI / 2), Arc(70, 124, 6, 2.2f, PI / 2, 3 * PI / 2)),
                                             k),
                                 kInk);
                        }};
    }
    {
        Sdf blade = Ellipse(60, 52, 42, 44);
        m["pad"] = {blade, [=](Image& img, float k) {
                        // The handle belongs to the details and not to the fill, so it keeps its
                        // own brown under every tint. It is drawn over the blade: first a wider
                        // dark copy as the outline, then the brown, then a lighter streak.
                        Sdf handle = Rotated(RoundBox(84, 102, 9, 22, 6), 84, 102, -35);
                        Fill(img, Scaled(Grow(handle, lw), k), kInk);
                        Fill(img, Scaled(handle, k), Hex(0xC98B4B));
                        Fill(img, Scaled(Rotated(RoundBox(84, 102, 3, 16, 2), 84, 102, -35), k), Hex(0xE0B27A));
                        Fill(img, Scaled(Rotated(Ellipse(44, 34, 10, 6), 44, 34, -35), k), Rgb(1, 1, 1, 0.45f));
                    }};
    }
    {
        Sdf star = Grow(Star(64, 68, 52, 24, 5), 5);
        m["star"] = {star, [=](Image& img, float k) {
                         Fill(img, Scaled(Stroke(Grow(Star(64, 68, 52, 24, 5), -9), 1.8f), k), Rgb(1, 1, 1, 0.6f));
                     }};
    }
    return m;
}

// Makes a shape's drawing read on every fill colour, black and white included: inside the
// shape, dark lines get a light rim (seen on black) and light marks a dark rim (seen on white).
Image Contrasting(const Image& details, const Sdf& inside, float rim) {
    // Two masks are collected, one for dark marks and one for light marks, because each kind needs
    // a rim of the opposite brightness.
    const int W = details.w, H = details.h;
    Image dark(W, H), light(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float* p = details.at(x, y);
            if (p[3] < 0.3f) continue;  // faint shading needs no rim
            // Dividing by the alpha undoes its share in the stored colour: white at 0.6 is held as
            // 0.6 in each channel, and 1.8 / (3 * 0.6) gives 1. Without the division a translucent
            // highlight could count as dark. The alpha cannot be zero here because of the test
            // above.
            float l = (p[0] + p[1] + p[2]) / (3 * p[3]);
            // A dark mark must be more than half opaque to get a rim, while light ones count from
            // 0.3, so translucent highlights are included.
            if (l < 0.5f && p[3] > 0.5f) dark.at(x, y)[3] = 1;
            else if (l >= 0.5f) light.at(x, y)[3] = 1;
        }
    std::vector<float> dd = DistanceField(dark), dl = DistanceField(light);
    auto at = [&](const std::vector<float>& d, float x, float y) {
        int ix = std::clamp(int(x), 0, W - 1), iy = std::clamp(int(y), 0, H - 1);
        return d[size_t(iy) * W + ix];
    };
    Image out(W, H);
    // Taking the larger of two distances keeps only what satisfies both: within rim of a dark mark
    // and inside the shape. The rim also runs under the marks, where the details drawn last cover
    // it.
    Fill(out, [&](float x, float y) { return std::max(at(dd, x, y) - rim, inside(x, y)); }, Rgb(0.97f, 0.97f, 1, 0.92f));
    // only around the light marks, not under them: a translucent highlight stays light
    Fill(out, [&](float x, float y) {
        float d = at(dl, x, y);
        // The -d term leaves out the mark itself. With a rim of 3.2 the band is 2.24 wide: at d =
        // 1 the result is -1 and is painted, at d = -2, under the mark, it is 2 and is not.
        return std::max({d - rim * 0.7f, -d, inside(x, y)});
    }, Rgb(kInk.r, kInk.g, kInk.b, 0.55f));
    // Last, so that the marks lie on top of their rims. Details outside the shape, such as the
    // balloon's string, get no rim but are still copied.
    Blit(out, details, 0, 0, float(W), float(H));
    return out;
}

void AddShapes(Context& ctx, Jobs& jobs) {
    for (auto& [name, art] : Shapes()) {
        // Copied because the map returned by Shapes() does not outlive this loop, while the job
        // may run after it.
        ShapeArt a = art;
        std::string n = name;
        jobs.push_back([&ctx, a, n] {
            const int S = 256;
            float k = S / 128.f;
            Image fill(S, S);
            // The mask and the drawing use the same size and scale, so they line up when one is
            // laid over the other.
            Fill(fill, Scaled(a.fill, k), kWhite);
            ctx.Save(fill, "shapes/" + n + "_fill.png");
            Image details(S, S);
            a.details(details, k);
            Image draw = Contrasting(details, Scaled(a.fill, k), 1.6f * k);
            // The stroke is taken before scaling, so 3.2 is in grid units and doubles at 256
            // pixels. It is added after Contrasting so that the outline itself gets no light rim.
            Fill(draw, Scaled(Stroke(a.fill, 3.2f), k), kInk);
            ctx.Save(draw, "shapes/" + n + ".png");
        });
    }
}

// ----- home tiles -------------------------------------------------------------------------------

struct TileDef {
    // Becomes the file name under tiles/; for a game's tile it is the game's name.
    std::string name;
    unsigned top, bottom;
    // The code points of one single picture, passed to EmojiArt together.
    std::vector<unsigned> emoji;
};
// Pictures of the learning path: today's button, a level going up or down, the day done. The
// games' tiles come from their folders.
const std::vector<TileDef> kTiles = {
    {"today", 0xFFF1A8, 0xFFC83D, {0x1F31E}},   {"level_up", 0xB8F0C8, 0x47C27A, {0x1F680}},
    {"level_down", 0xC8E6FF, 0x6AAEF0, {0x1F331}}, {"today_done", 0xFFD6A0, 0xFF9F45, {0x1F3C6}},
};

void AddTile(Context& ctx, Jobs& jobs, const TileDef& t) {
    // The definition is copied into the job because AddGameTiles passes a temporary.
    jobs.push_back([&ctx, t] {
        const int S = 400;
        Image tile(S, S);
        // The box covers y 10 to 378 of 400, so 22 pixels stay free below for the shadow.
        Sdf shape = RoundBox(S / 2.f, S / 2.f - 6, 184, 184, 64);
        // The weights 0.8 and 0.2 add up to 1, so the mix runs from 0 at the top left to 1 at the
        // bottom right, mostly downwards.
        FillPaint(tile, shape, [&](float x, float y) { return Mix(Hex(t.top), Hex(t.bottom), (y * 0.8f + x * 0.2f) / S); });
        Fill(tile, Intersect(Circle(80, 60, 110), shape), Rgb(1, 1, 1, 0.18f));
        Fill(tile, Intersect(Circle(340, 360, 90), shape), Rgb(1, 1, 1, 0.12f));
        std::string err;
        Image art = EmojiArt(ctx, Style::Twemoji, t.emoji, 512, &err);
        // Missing art does not stop the job: it is counted and logged, and a placeholder takes its
        // place on the finished tile.
        if (art.empty()) ++ctx.placeholders, ctx.Log("tiles/" + t.name + ": " + err), art = Placeholder(512);
        Image layer(S, S);
        // The same square as the picture's but 14 pixels lower; 70 on the left centres its 260
        // pixels in 400.
        Blit(layer, Shadow(art, 10, Rgb(0.1f, 0.1f, 0.3f, 0.3f)), 70, 78, 260, 260);
        Blit(layer, art, 70, 64, 260, 260);
        Blit(tile, layer, 0, 0, S, S);
        Fill(tile, Stroke(Grow(shape, -10), 4), Rgb(1, 1, 1, 0.7f));
        ctx.Save(WithShadow(tile, 10, 6, 0.3f), "tiles/" + t.name + ".png");
    });
}

void AddGameTiles(Context& ctx, Jobs& jobs) {
    for (const GameRows& g : ctx.games) AddTile(ctx, jobs, {g.name, g.tileTop, g.tileBottom, g.tileEmoji});
}

void AddTiles(Context& ctx, Jobs& jobs) {
    AddGameTiles(ctx, jobs);
    for (const TileDef& t : kTiles) AddTile(ctx, jobs, t);
}

// ----- backgrounds ------------------------------------------------------------------------------

struct BgDef {
    // Becomes the file name under bg/; for a game's background it is the game's name.
    std::string scene;
    unsigned skyTop, skyBottom, hillBack, hillFront;
    // Each inner list is one emoji, which can take several code points, as the second one of the
    // intro does. There must be at least one entry, since the drawing takes the spot's number
    // modulo the size.
    std::vector<std::vector<unsigned>> decor;  // emoji scattered softly
};
// The shell's scenes; each game's background comes from its folder, after these.
const std::vector<BgDef> kBgs = {
    {"intro", 0xBDEBFF, 0xF4FFF0, 0xA8E39A, 0x7ACB6E, {{0x1F331}, {0x2600, 0xFE0F}}},
    {"home", 0xAEE2FF, 0xFFF6E5, 0xB5E8A8, 0x86D17A, {{0x1F308}, {0x1F33C}, {0x1F98B}}},
};

// A whole rainbow: six bands over a half circle standing on two clouds, drawn rather than taken
// from the emoji, whose arc is a quarter cut off by a straight edge.
void DrawRainbow(Image& img, float cx, float cy, float side, float opacity) {
    // From the outermost band to the innermost.
    const unsigned bands[] = {0xE8505B, 0xF5A623, 0xFFD54A, 0x6CC04A, 0x4A9FE0, 0x9B6DD6};
    const float R = side * 0.5f, t = R * 0.11f;
    const float base = cy + side * 0.22f;  // the feet, below the middle of the decoration's square
    // Limits for FillBox, so that only the pixels around the rainbow are visited and not the whole
    // background; they must enclose the bands.
    const int x0 = int(cx - R - 4), x1 = int(cx + R + 4), y0 = int(base - R - 4), y1 = int(base + R * 0.4f);
    for (int k = 0; k < 6; ++k) {
        RGBA c = Hex(bands[k]);
        c.a = opacity;
        // The radius is the middle line of band k, so neighbours touch without a gap or overlap.
        // At side 170, R is 85 and t is 9.35: the first band runs from 85 to 75.65, the second on
        // from there. PI to 2 * PI is the upper half.
        FillBox(img, Arc(cx, base, R - t * (k + 0.5f), t, float(M_PI), 2 * float(M_PI)), [c](float, float) { return c; },
                x0, y0, x1, y1);
    }
    for (float dir : {-1.f, 1.f}) {
        // The middle of the six bands, so each cloud covers the feet of its side evenly. The
        // clouds are drawn after the bands and do not use opacity.
        float fx = cx + dir * (R - 3 * t);
        Sdf puff = Union(Union(Circle(fx, base, R * 0.2f), Circle(fx - R * 0.2f, base + R * 0.06f, R * 0.15f)),
                         Circle(fx + R * 0.2f, base + R * 0.06f, R * 0.15f));
        FillBox(img, puff, [](float, float) { return Rgb(1, 1, 1, 0.95f); }, int(fx - R * 0.45f), int(base - R * 0.3f),
                int(fx + R * 0.45f), int(base + R * 0.3f));
    }
}

// Each picture's scatter is seeded by its place: the shell's scenes first, then the games in the
// list's order.
void AddBackground(Context& ctx, Jobs& jobs, const BgDef& b, size_t bi) {
    jobs.push_back([&ctx, b, bi] {
        const int W = 1920, H = 1080;
        Image img(W, H);
        // A fixed seed per picture gives each scene its own scatter and repeats it on the next
        // run. All later random values come from this one sequence, so adding, removing or moving
        // a draw changes everything after it.
        std::mt19937 rng(unsigned(1234 + bi));
        std::uniform_real_distribution<float> U(0, 1);
        // A constant negative distance counts as inside everywhere, so the sky covers the whole
        // picture and the rest is painted over it.
        FillPaint(img, [](float, float) { return -1.f; },
                  [&](float, float y) { return Mix(Hex(b.skyTop), Hex(b.skyBottom), y / H); });
        // soft bubbles
        for (int i = 0; i < 26; ++i) {
            // Centres stay in the upper 70% of the picture, with radii from 20 to 90.
            float cx = U(rng) * W, cy = U(rng) * H * 0.7f, r = 20 + U(rng) * 70;
            // The box is the circle plus 2 pixels on each side, which spares a pass over all of
            // the 1920 x 1080 pixels for each bubble.
            FillBox(img, Circle(cx, cy, r), [](float, float) { return Rgb(1, 1, 1, 0.22f); }, int(cx - r - 2),
                    int(cy - r - 2), int(cx + r + 2), int(cy + r + 2));
        }
        // clouds
        for (int i = 0; i < 4; ++i) {
            // One cloud for each 480 pixel column, shifted by up to 160, so the four are spread
            // over the width instead of bunching up. The scale s runs from 0.8 to 1.3 and the box
            // below grows with it.
            float cx = 180 + i * 480 + U(rng) * 160, cy = 110 + U(rng) * 150, s = 0.8f + U(rng) * 0.5f;
            Sdf cloud = Union(Union(Circle(cx, cy, 55 * s), Circle(cx - 70 * s, cy + 20 * s, 40 * s)),
                              Union(Circle(cx + 70 * s, cy + 18 * s, 44 * s), RoundBox(cx, cy + 38 * s, 110 * s, 24 * s, 24 * s)));
            FillBox(img, cloud, [](float, float) { return Rgb(1, 1, 1, 0.85f); }, int(cx - 200 * s), int(cy - 80 * s),
                    int(cx + 200 * s), int(cy + 90 * s));
        }
        // two rows of gentle hills at the bottom
        float p1 = U(rng) * 6, p2 = U(rng) * 6;
        // The crest line minus y is negative below the line, so all of the ground under it is
        // filled. The crest swings 54 pixels around 864, and the box starts at 734, above its
        // highest point.
        FillBox(img, [&](float x, float y) { return (H * 0.80f + 36 * std::sin(x * 0.0042f + p1) + 18 * std::sin(x * 0.011f + p2)) - y; },
                [&](float, float) { return Hex(b.hillBack); }, 0, int(H * 0.68f), W, H);
        // Painted second, so the front row covers the foot of the back one. Its crest lies around
        // 950. The colour is pure hillFront at the bottom and takes on a little of hillBack
        // further up, at most 30%.
        FillBox(img, [&](float x, float y) { return (H * 0.88f + 28 * std::sin(x * 0.0035f + p2 + 2) + 12 * std::sin(x * 0.013f + p1)) - y; },
                [&](float, float y) { return Mix(Hex(b.hillFront), Hex(b.hillBack), std::clamp((H - y) / 300.f, 0.f, 1.f) * 0.3f); },
                0, int(H * 0.78f), W, H);
        // a few emoji decorations near the edges, faint so that cards stay readable; none at
        // the middle of the sides, where the screens put their arrows and tool bars
        const float spots[6][3] = {{150, 300, 170}, {1790, 360, 170}, {260, 880, 140},
                                   {1650, 900, 170}, {90, 790, 100}, {1830, 780, 100}};
        for (int i = 0; i < 6; ++i) {
            // The decorations are used in turn: with three of them, spot 4 gets number 1 again.
            const std::vector<unsigned>& decor = b.decor[i % b.decor.size()];
            if (decor == std::vector<unsigned>{0x1F308}) {
                DrawRainbow(img, spots[i][0], spots[i][1], spots[i][2], 0.75f);
                continue;
            }
            std::string err;
            Image art = EmojiArt(ctx, Style::Twemoji, decor, 256, &err);
            // A decoration without art is left out, with no placeholder, as the background is
            // complete without it.
            if (art.empty()) continue;
            float s = spots[i][2];
            // The spots give centres and Blit takes the top left corner, hence half the side is
            // subtracted.
            Blit(img, art, spots[i][0] - s / 2, spots[i][1] - s / 2, s, s, 0.55f);
        }
        ctx.Save(img, "bg/" + b.scene + ".png");
    });
}

void AddGameBackgrounds(Context& ctx, Jobs& jobs) {
    for (size_t i = 0; i < ctx.games.size(); ++i) {
        const GameRows& g = ctx.games[i];
        // The numbering goes on after the shell's scenes: with two of those, the first game has
        // index 2 and seed 1236. Moving a game in the list, or adding a shell scene, therefore
        // changes its scatter.
        AddBackground(ctx, jobs, {g.name, g.skyTop, g.skyBottom, g.hillBack, g.hillFront, g.decor}, kBgs.size() + i);
    }
}

void AddBackgrounds(Context& ctx, Jobs& jobs) {
    for (size_t i = 0; i < kBgs.size(); ++i) AddBackground(ctx, jobs, kBgs[i], i);
    AddGameBackgrounds(ctx, jobs);
}

}  // namespace

void AddArtJobs(Context& ctx, Jobs& jobs) {
    AddBackgrounds(ctx, jobs);  // the slowest first
    AddUi(ctx, jobs);
    AddShapes(ctx, jobs);
    AddTiles(ctx, jobs);
}

// The games' pictures alone, without the shell's. Indexes and definitions are the same as in the
// full run, so the same list of games gives the same pictures either way.
void AddGameArtJobs(Context& ctx, Jobs& jobs) {
    AddGameBackgrounds(ctx, jobs);
    AddGameTiles(ctx, jobs);
}

}  // namespace bake
