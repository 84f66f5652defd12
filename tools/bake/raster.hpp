// Small software painter for the bake: float RGBA images (premultiplied), shapes by signed
// distance (negative inside, in pixels), scaled blits, blur, and PNG in and out through SDL2_image.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace bake {

struct RGBA {
    float r = 0, g = 0, b = 0, a = 0;  // straight (not premultiplied) colour
};
inline RGBA Rgb(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
inline RGBA Hex(unsigned v, float a = 1) {
    return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, a};
}
inline RGBA Mix(RGBA x, RGBA y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
RGBA Hsv(float h, float s, float v, float a = 1);  // h in turns (0..1)

struct Image {
    int w = 0, h = 0;
    std::vector<float> px;  // premultiplied r, g, b, a per pixel
    Image() = default;
    Image(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_ * 4, 0.f) {}
    float* at(int x, int y) { return &px[(size_t(y) * w + x) * 4]; }
    const float* at(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
    bool empty() const { return w == 0 || h == 0; }
};

// Source-over one straight colour with coverage cov (0..1) at a pixel.
inline void Over(float* p, RGBA c, float cov) {
    float a = c.a * cov;
    if (a <= 0) return;
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

using Sdf = std::function<float(float x, float y)>;
using Paint = std::function<RGBA(float x, float y)>;

// Fills the shape (sdf < 0, antialiased over one pixel) with a colour or a paint.
void Fill(Image& img, const Sdf& sdf, RGBA c);
void FillPaint(Image& img, const Sdf& sdf, const Paint& paint);
// Same, limited to a box (faster for small shapes on big images).
void FillBox(Image& img, const Sdf& sdf, const Paint& paint, int x0, int y0, int x1, int y1);
// Punches the shape out (multiplies alpha by 1 - coverage).
void Erase(Image& img, const Sdf& sdf);

// Shape helpers (pixel coordinates, y down).
Sdf Circle(float cx, float cy, float r);
Sdf Ellipse(float cx, float cy, float rx, float ry);
Sdf RoundBox(float cx, float cy, float hw, float hh, float r);
Sdf Segment(float ax, float ay, float bx, float by, float r);  // capsule
Sdf Polygon(std::vector<std::pair<float, float>> pts);         // any simple polygon
Sdf Ring(float cx, float cy, float r, float thick);
// Arc of a ring from angle a0 to a1 (radians, clockwise on screen since y is down).
Sdf Arc(float cx, float cy, float r, float thick, float a0, float a1);
Sdf Star(float cx, float cy, float rOut, float rIn, int points, float rot = 0);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
Sdf Grow(Sdf a, float by);  // outline / offset
Sdf Stroke(Sdf a, float half);  // band |d| < half

// Alpha-composite src over dst, scaled into the rectangle (x, y, w, h); bicubic when enlarging.
void Blit(Image& dst, const Image& src, float x, float y, float w, float h, float opacity = 1);
// Fit src (its opaque bounding box) centred into the box, keeping aspect.
void BlitFit(Image& dst, const Image& src, float x, float y, float w, float h, float opacity = 1);
// Bounding box of pixels with alpha above a threshold; false when empty.
bool OpaqueBox(const Image& img, int& x0, int& y0, int& x1, int& y1, float threshold = 0.02f);
void Blur(Image& img, int radius);  // three box passes
Image Shadow(const Image& src, int radius, RGBA c);  // blurred silhouette in colour c
void Tint(Image& img, RGBA c);  // replace colour, keep alpha
Image Resized(const Image& src, int w, int h);
Image Crop(const Image& src, int x0, int y0, int x1, int y1);

// Alpha mask as a signed distance field (approximate, from a two-pass chamfer transform).
std::vector<float> DistanceField(const Image& mask, float threshold = 0.5f);

bool SavePng(const Image& img, const std::string& path, std::string* err = nullptr);
bool LoadImage(const std::string& path, Image& out, std::string* err = nullptr);
bool LoadSvg(const std::string& path, int w, int h, Image& out, std::string* err = nullptr);

}  // namespace bake
