// Pictures the bake draws itself, where no emoji source shows the thing a card names (an edible
// mushroom, not a red spotted toadstool), or where the sources give fewer than three different
// drawings (a sheep, an ear of corn, a green pepper), and the writing game's field (田).
// `look` follows the three picture groups: 1 flat colours, 2 dark outlines, 3 soft shading.
#include <cmath>
#include <functional>
#include <map>

#include "bake.hpp"
#include "raster.hpp"

namespace bake {

namespace {

constexpr int S = 512;  // drawn on this square and scaled to the asked size

// Draws a shape in the group's look: an outline under it (look 2), a shaded paint (look 3).
struct Pen {
    Image& img;
    int look;
    void Shape(const Sdf& s, RGBA c) const {
        if (look == 2) Fill(img, Grow(s, 9), Hex(0x1E1E24));
        if (look == 3) {
            RGBA light = Mix(c, Rgb(1, 1, 1), 0.35f), dark = Mix(c, Rgb(0, 0, 0), 0.25f);
            FillPaint(img, s, [&](float x, float y) { return Mix(light, dark, std::clamp((x + y) / (2.f * S), 0.f, 1.f)); });
        } else {
            Fill(img, s, c);
        }
    }
    void Flat(const Sdf& s, RGBA c) const { Fill(img, s, c); }  // details: never outlined
};

void Sheep(const Pen& p) {
    // Legs under a fluffy body, a dark face with ears, a tuft of wool on the head.
    for (float x : {190.f, 240.f, 330.f, 380.f}) p.Shape(RoundBox(x, 392, 15, 58, 12), Hex(0x3C3C46));
    Sdf body = Ellipse(290, 290, 150, 92);
    for (int k = 0; k < 12; ++k) {
        float a = k * float(M_PI) / 6;
        body = Union(body, Circle(290 + 140 * std::cos(a), 290 + 84 * std::sin(a), 40));
    }
    if (p.look != 2) p.Flat(Grow(body, 6), Hex(0xC9CCD2));
    p.Shape(body, Hex(0xF8F7F2));
    p.Shape(Ellipse(92, 232, 40, 16), Hex(0x3C3C46));   // ears
    p.Shape(Ellipse(196, 232, 40, 16), Hex(0x3C3C46));
    p.Shape(Ellipse(144, 262, 54, 70), Hex(0x4A4A56));  // face
    Sdf tuft = Union(Circle(120, 196, 24), Union(Circle(146, 186, 26), Circle(172, 198, 22)));
    p.Shape(tuft, Hex(0xF8F7F2));
    for (float x : {124.f, 164.f}) {
        p.Flat(Circle(x, 252, 11), Rgb(1, 1, 1));
        p.Flat(Circle(x + 2, 254, 6), Hex(0x1E1E24));
    }
    p.Flat(Ellipse(144, 300, 14, 8), Hex(0x2E2E36));  // nose
}

void Mushroom(const Pen& p) {
    // An edible brown mushroom: a smooth cap without spots over a pale stem and gills.
    const float capY = p.look == 2 ? 250 : 240;
    Sdf stem = RoundBox(256, 360, 58, 100, 34);
    Sdf cap = Subtract(Ellipse(256, capY + 20, 200, p.look == 1 ? 150 : 170), RoundBox(256, capY + 190, 260, 170, 0));
    p.Shape(stem, Hex(0xF1E3C8));
    p.Shape(Ellipse(256, capY + 20, 176, 26), Hex(0xD8BC92));  // gills under the cap
    p.Shape(cap, p.look == 2 ? Hex(0xC08552) : Hex(0x8E5630));
    if (p.look != 2) p.Flat(Ellipse(190, capY - 70, 50, 22), Rgb(1, 1, 1, 0.28f));  // shine
    if (p.look == 3) {  // a little one beside it
        p.Shape(RoundBox(430, 420, 22, 40, 14), Hex(0xF1E3C8));
        p.Shape(Subtract(Ellipse(430, 392, 66, 54), RoundBox(430, 452, 90, 60, 0)), Hex(0x8E5630));
    }
}

void Corn(const Pen& p) {
    // An ear of corn: rows of kernels on the cob, green husk leaves at its foot.
    Sdf cob = Ellipse(256, 220, 86, 184);
    p.Shape(cob, Hex(0xF7C933));
    for (float y = 70; y < 380; y += 30)
        for (float x = 196; x <= 316; x += 30) {
            Sdf k = Intersect(Ellipse(x + (int(y / 30) % 2 ? 15.f : 0.f), y, 12, 11), Grow(cob, -8));
            p.Flat(k, Hex(0xE9A91E));
        }
    p.Shape(Polygon({{256, 470}, {140, 250}, {150, 410}}), Hex(0x6DB33F));
    p.Shape(Polygon({{256, 470}, {372, 250}, {362, 410}}), Hex(0x4E9A2E));
    p.Shape(RoundBox(256, 470, 22, 26, 10), Hex(0x5C8A2E));
}

void GreenPepper(const Pen& p) {
    // A green bell pepper: three lobes and a short stem.
    Sdf body = Union(Ellipse(196, 300, 96, 150), Union(Ellipse(316, 300, 96, 150), Ellipse(256, 320, 110, 160)));
    p.Shape(body, Hex(0x58A83A));
    p.Flat(Ellipse(200, 250, 22, 70), Rgb(1, 1, 1, 0.25f));
    p.Shape(Polygon({{214, 160}, {298, 160}, {270, 190}, {242, 190}}), Hex(0x3F7F2A));
    p.Shape(RoundBox(262, 118, 14, 46, 10), Hex(0x4E7A2A));
}

void Field(const Pen& p) {
    // A field seen from above, four green plots between paths: what 田 was drawn from.
    p.Shape(RoundBox(256, 256, 210, 190, 24), Hex(0xB8895A));
    for (float cx : {150.f, 362.f})
        for (float cy : {158.f, 354.f}) {
            p.Shape(RoundBox(cx, cy, 92, 82, 12), Hex(0x7CC04E));
            for (float dy = -56; dy <= 56; dy += 28) p.Flat(RoundBox(cx, cy + dy, 80, 4, 2), Hex(0x5A9A34));
        }
}

void Shorts(const Pen& p) {
    // Short trousers: a waistband with a drawstring, two short legs.
    Sdf legs = Union(Polygon({{110, 190}, {256, 190}, {256, 290}, {226, 400}, {96, 400}}),
                     Polygon({{256, 190}, {402, 190}, {416, 400}, {286, 400}, {256, 290}}));
    p.Shape(legs, Hex(0x4F8FD8));
    p.Shape(RoundBox(256, 176, 150, 26, 10), Hex(0x3A6FB0));
    p.Flat(Segment(244, 190, 230, 240, 5), Rgb(1, 1, 1));
    p.Flat(Segment(268, 190, 282, 240, 5), Rgb(1, 1, 1));
}

void Basket(const Pen& p) {
    // A woven basket with a handle.
    p.Shape(Arc(256, 250, 150, 16, float(M_PI), float(2 * M_PI)), Hex(0x9A6A3A));
    Sdf body = Polygon({{86, 250}, {426, 250}, {380, 430}, {132, 430}});
    p.Shape(body, Hex(0xD49A5A));
    for (float y = 280; y < 430; y += 36) p.Flat(Intersect(RoundBox(256, y, 200, 6, 3), body), Hex(0xA8703A));
    for (float x = 140; x < 400; x += 44) p.Flat(Intersect(RoundBox(x, 340, 5, 100, 3), body), Hex(0xB98048));
    p.Shape(RoundBox(256, 250, 180, 16, 8), Hex(0xA8703A));
}

void Television(const Pen& p) {
    // A television set with its aerial and a picture on the screen.
    p.Shape(Segment(256, 150, 190, 70, 7), Hex(0x555560));
    p.Shape(Segment(256, 150, 322, 70, 7), Hex(0x555560));
    p.Shape(RoundBox(256, 270, 190, 140, 30), Hex(0x7A5A44));
    p.Shape(RoundBox(226, 270, 130, 100, 20), Hex(0x6EC3F0));
    p.Flat(Circle(200, 250, 22), Hex(0xFFD54A));
    p.Flat(Polygon({{120, 350}, {190, 290}, {260, 350}}), Hex(0x5CB85C));
    for (float y : {230.f, 290.f}) p.Shape(Circle(400, y, 16), Hex(0xE8E0D0));
    p.Shape(RoundBox(170, 424, 16, 16, 6), Hex(0x4A3A2E));
    p.Shape(RoundBox(342, 424, 16, 16, 6), Hex(0x4A3A2E));
}

void Laptop(const Pen& p) {
    // An open laptop: a screen over a keyboard base.
    p.Shape(RoundBox(256, 220, 160, 112, 16), Hex(0x6B7280));
    p.Shape(RoundBox(256, 220, 138, 92, 8), Hex(0x6EC3F0));
    Sdf base = Polygon({{70, 350}, {442, 350}, {470, 400}, {42, 400}});
    p.Shape(base, Hex(0xB8BEC8));
    for (float x = 110; x <= 400; x += 36) p.Flat(RoundBox(x, 366, 12, 5, 2), Hex(0x8A909A));
    p.Flat(RoundBox(256, 388, 44, 6, 3), Hex(0x8A909A));
}

void Mango(const Pen& p) {
    // A ripe mango: a round, slightly kidney-shaped fruit, yellow going orange, with a leaf.
    Sdf fruit = Segment(200, 320, 310, 250, 135);
    FillPaint(p.img, p.look == 2 ? Grow(fruit, 9) : fruit, [&](float x, float y) {
        if (p.look == 2) return Hex(0x1E1E24);
        return Mix(Hex(0xFFC83A), Hex(0xF07A2A), std::clamp((x + y - 300) / 500.f, 0.f, 1.f));
    });
    if (p.look == 2) p.Flat(fruit, Hex(0xFFB43A));
    p.Shape(Ellipse(400, 130, 70, 26), Hex(0x4E9A2E));
    p.Shape(Segment(372, 160, 344, 132, 6), Hex(0x6B4A2A));
}

const std::map<std::string, std::function<void(const Pen&)>>& Drawings() {
    static const std::map<std::string, std::function<void(const Pen&)>> all = {
        {"sheep", Sheep},   {"mushroom", Mushroom},     {"corn", Corn},   {"green-pepper", GreenPepper},
        {"field", Field},   {"shorts", Shorts},         {"basket", Basket}, {"television", Television},
        {"laptop", Laptop}, {"mango", Mango}};
    return all;
}

}  // namespace

bool IsDrawing(const std::string& name) { return Drawings().count(name) != 0; }

Image DrawnPicture(const std::string& name, int look, int size, std::string* err) {
    auto it = Drawings().find(name);
    if (it == Drawings().end()) {
        if (err) *err = "no drawing named " + name;
        return {};
    }
    Image art(S, S);
    it->second(Pen{art, std::clamp(look, 1, 3)});
    if (size == S) return art;
    return Resized(art, size, size);
}

}  // namespace bake
