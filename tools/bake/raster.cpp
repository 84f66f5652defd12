/*
 * Draws, resamples, filters, loads and saves float RGBA pictures whose colours are premultiplied
 * by alpha. Shapes are functions that give a signed distance in pixels, negative inside; they can
 * be combined freely, and FillBox turns the distance into soft edge coverage. Blit scales one
 * picture onto another, and BlitFit first crops it to its visible part and centres it. SDL
 * surfaces, with 8-bit colours not multiplied by alpha, appear only at loading and saving, where
 * FromSurface multiplies and ToSurface divides. No state is kept between calls.
 */
#include "raster.hpp"

#include <SDL.h>
#include <SDL_image.h>

namespace bake {

// The hue counts in turns and wraps, so 1.25 equals 0.25. Each channel is a clamped ramp over the
// hue: at h = 0 the raw values are 2, 0 and -2, which clamp to 1, 0, 0, pure red. Saturation then
// mixes towards white and v scales the result.
RGBA Hsv(float h, float s, float v, float a) {
    h = h - std::floor(h);
    float r = std::abs(h * 6 - 3) - 1, g = 2 - std::abs(h * 6 - 2), b = 2 - std::abs(h * 6 - 4);
    auto f = [&](float k) { return v * (1 - s + s * std::clamp(k, 0.f, 1.f)); };
    return {f(r), f(g), f(b), a};
}

// Paints a shape within a box whose right and bottom edges are exclusive. The box is clipped to
// the picture, so callers may pass one that sticks out. A box smaller than the shape cuts it off.
void FillBox(Image& img, const Sdf& sdf, const Paint& paint, int x0, int y0, int x1, int y1) {
    x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(img.w, x1), y1 = std::min(img.h, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Shapes are measured at pixel centres. Coverage falls from 1 at half a pixel inside
            // to 0 at half a pixel outside, so a centre right on the edge gets 0.5.
            float fx = x + 0.5f, fy = y + 0.5f;
            float cov = std::clamp(0.5f - sdf(fx, fy), 0.f, 1.f);
            if (cov > 0) Over(img.at(x, y), paint(fx, fy), cov);
        }
}
void FillPaint(Image& img, const Sdf& sdf, const Paint& paint) { FillBox(img, sdf, paint, 0, 0, img.w, img.h); }
void Fill(Image& img, const Sdf& sdf, RGBA c) {
    FillBox(img, sdf, [c](float, float) { return c; }, 0, 0, img.w, img.h);
}
void Erase(Image& img, const Sdf& sdf) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float cov = std::clamp(0.5f - sdf(x + 0.5f, y + 0.5f), 0.f, 1.f);
            if (cov <= 0) continue;
            float* p = img.at(x, y);
            // Alpha and colours shrink together, which keeps the colours premultiplied.
            for (int k = 0; k < 4; ++k) p[k] *= 1 - cov;
        }
}

Sdf Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
Sdf Ellipse(float cx, float cy, float rx, float ry) {
    // Scaled-circle distance, corrected by the gradient length: good near the edge.
    return [=](float x, float y) {
        float dx = (x - cx) / rx, dy = (y - cy) / ry;
        float k0 = std::hypot(dx, dy);
        float k1 = std::hypot(dx / rx, dy / ry);
        // At the centre both lengths are 0 and the quotient below would be undefined; the distance
        // to the nearest edge is the shorter radius.
        if (k1 < 1e-6f) return -std::min(rx, ry);
        // With radii 20 and 10, a point 21 to the right of the centre has k0 = 1.05 and k1 =
        // 0.0525, which gives 1.05 * 0.05 / 0.0525 = 1, the true distance there.
        return k0 * (k0 - 1) / k1;
    };
}
// hw and hh are half the full width and height, rounding included, so a larger r does not enlarge
// the box. The first term measures outside the inner corner points, the second inside them.
Sdf RoundBox(float cx, float cy, float hw, float hh, float r) {
    return [=](float x, float y) {
        float qx = std::abs(x - cx) - hw + r, qy = std::abs(y - cy) - hh + r;
        return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
    };
}
// A line with round ends: t is the nearest point along it, held between the two ends. If both ends
// coincide, t is 0 and the shape is a disc of radius r.
Sdf Segment(float ax, float ay, float bx, float by, float r) {
    return [=](float x, float y) {
        float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        float len2 = dx * dx + dy * dy;
        float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.f, 1.f) : 0.f;
        return std::hypot(px - dx * t, py - dy * t) - r;
    };
}
// Takes the smallest squared distance to any edge and finds the sign by counting crossings. The
// last point joins the first by itself. With no points the distance stays huge and positive, so
// nothing is painted.
Sdf Polygon(std::vector<std::pair<float, float>> v) {
    return [v](float x, float y) {
        float d = 1e30f, s = 1;
        size_t n = v.size();
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            float ex = v[j].first - v[i].first, ey = v[j].second - v[i].second;
            float wx = x - v[i].first, wy = y - v[i].second;
            float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.f, 1.f);
            float bx = wx - ex * t, by = wy - ey * t;
            d = std::min(d, bx * bx + by * by);
            // The edge is crossed if it spans the height of y and the point lies on the matching
            // side, for either direction of the edge. Each crossing flips the sign, so an odd
            // number means inside. Using >= on one end and < on the other counts a shared corner
            // once.
            bool c1 = y >= v[i].second, c2 = y < v[j].second, c3 = ex * wy > ey * wx;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}
Sdf Ring(float cx, float cy, float r, float thick) {
    return [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - thick / 2; };
}
// Angles are in radians and run from a0 up to a1, clockwise on screen as y points down. Outside
// the span the distance to the two end points applies, which gives round ends. With a1 below a0
// only these two end dots remain.
Sdf Arc(float cx, float cy, float r, float thick, float a0, float a1) {
    return [=](float x, float y) {
        float a = std::atan2(y - cy, x - cx);
        float span = a1 - a0;
        // Adding four full turns keeps the value positive for usual angles, because fmod keeps the
        // sign of its first argument.
        float rel = std::fmod(a - a0 + 8 * float(M_PI), 2 * float(M_PI));
        if (rel <= span) return std::abs(std::hypot(x - cx, y - cy) - r) - thick / 2;
        float d0 = std::hypot(x - (cx + r * std::cos(a0)), y - (cy + r * std::sin(a0)));
        float d1 = std::hypot(x - (cx + r * std::cos(a1)), y - (cy + r * std::sin(a1)));
        return std::min(d0, d1) - thick / 2;
    };
}
// Alternates outer and inner corners at equal angles: n = 5 gives ten points 36 degrees apart. The
// quarter turn subtracted makes the first tip point up when rot is 0.
Sdf Star(float cx, float cy, float ro, float ri, int n, float rot) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 2 * n; ++i) {
        float a = rot - float(M_PI) / 2 + i * float(M_PI) / n;
        float r = i % 2 ? ri : ro;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(pts);
}
Sdf Union(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
// Negating b turns its inside out, so the result is inside a and outside b. Like the other
// combinations, it has the right edge, but away from it the value may differ from the true
// distance.
Sdf Subtract(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Sdf Intersect(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
// Moves the edge outwards by that many pixels; a negative value shrinks the shape.
Sdf Grow(Sdf a, float by) {
    return [=](float x, float y) { return a(x, y) - by; };
}
// The band reaches half to each side of the edge, so the line is twice as wide as the value
// passed.
Sdf Stroke(Sdf a, float half) {
    return [=](float x, float y) { return std::abs(a(x, y)) - half; };
}

static void SampleBilinear(const Image& s, float x, float y, float out[4]) {
    // Pixel centres lie at .5, so this shift makes whole numbers mean centres. x = 3.25 becomes
    // 2.75, which takes 0.25 of pixel 2 and 0.75 of pixel 3.
    x -= 0.5f, y -= 0.5f;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    for (int k = 0; k < 4; ++k) out[k] = 0;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            int sx = x0 + i, sy = y0 + j;
            // Taps outside the picture add nothing, so the border fades to transparent.
            if (sx < 0 || sy < 0 || sx >= s.w || sy >= s.h) continue;
            float wgt = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const float* p = s.at(sx, sy);
            for (int k = 0; k < 4; ++k) out[k] += p[k] * wgt;
        }
}
// The four weights add up to 1. Halfway between pixels they are -0.0625, 0.5625, 0.5625, -0.0625,
// and at t = 0 the pixel itself gets all the weight, so unshifted copies stay exact.
static float CatmullRom(float t, int i) {
    // weights for taps -1, 0, 1, 2
    float t2 = t * t, t3 = t2 * t;
    switch (i) {
        case 0: return (-t3 + 2 * t2 - t) / 2;
        case 1: return (3 * t3 - 5 * t2 + 2) / 2;
        case 2: return (-3 * t3 + 4 * t2 + t) / 2;
        default: return (t3 - t2) / 2;
    }
}
static void SampleBicubic(const Image& s, float x, float y, float out[4]) {
    x -= 0.5f, y -= 0.5f;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    for (int k = 0; k < 4; ++k) out[k] = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            // Clamped only so that the address taken below is valid; taps outside are dropped by
            // the inside test.
            int sx = std::clamp(x0 + i - 1, 0, s.w - 1), sy = std::clamp(y0 + j - 1, 0, s.h - 1);
            float wgt = CatmullRom(fx, i) * CatmullRom(fy, j);
            const float* p = s.at(sx, sy);
            // Pixels outside the picture are transparent, not repeated edges.
            bool inside = x0 + i - 1 >= 0 && y0 + j - 1 >= 0 && x0 + i - 1 < s.w && y0 + j - 1 < s.h;
            if (!inside) continue;
            for (int k = 0; k < 4; ++k) out[k] += p[k] * wgt;
        }
    // The negative weights can push values past the limits next to sharp edges. Alpha is clamped
    // first, because no premultiplied colour may exceed it.
    out[3] = std::clamp(out[3], 0.f, 1.f);
    for (int k = 0; k < 3; ++k) out[k] = std::clamp(out[k], 0.f, out[3]);
}

// Draws src stretched to the rectangle x, y, w, h of dst, which may be fractional or stick out. An
// empty source or a size of zero or less draws nothing.
void Blit(Image& dst, const Image& src, float x, float y, float w, float h, float opacity) {
    if (src.empty() || w <= 0 || h <= 0) return;
    float sx = src.w / w, sy = src.h / h;  // source pixels per destination pixel
    // When shrinking, each target pixel averages n by n samples so that no source detail is
    // skipped: 300 px into 100 gives n = 3 and nine samples. Enlarging or keeping the size gives n
    // = 1 and the sharper bicubic filter.
    int n = std::max(1, int(std::ceil(std::max(sx, sy))));
    int x0 = std::max(0, int(std::floor(x))), y0 = std::max(0, int(std::floor(y)));
    int x1 = std::min(dst.w, int(std::ceil(x + w))), y1 = std::min(dst.h, int(std::ceil(y + h)));
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            float acc[4] = {0, 0, 0, 0};
            if (n == 1) {
                SampleBicubic(src, (px + 0.5f - x) * sx, (py + 0.5f - y) * sy, acc);
            } else {
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i) {
                        float s[4];
                        SampleBilinear(src, (px + (i + 0.5f) / n - x) * sx, (py + (j + 0.5f) / n - y) * sy, s);
                        for (int k = 0; k < 4; ++k) acc[k] += s[k] / (n * n);
                    }
            }
            float* d = dst.at(px, py);
            float a = acc[3] * opacity;
            // Premultiplied colours are only scaled by opacity, not by alpha again.
            for (int k = 0; k < 3; ++k) d[k] = acc[k] * opacity + d[k] * (1 - a);
            d[3] = a + d[3] * (1 - a);
        }
}

// Finds the smallest box round the pixels whose alpha exceeds the threshold. The right and bottom
// edges returned are exclusive. On false the outputs hold no usable box, so callers must test the
// result first.
bool OpaqueBox(const Image& img, int& x0, int& y0, int& x1, int& y1, float threshold) {
    x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (img.at(x, y)[3] > threshold) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return false;
    ++x1, ++y1;
    return true;
}

void BlitFit(Image& dst, const Image& src, float x, float y, float w, float h, float opacity) {
    int x0, y0, x1, y1;
    if (!OpaqueBox(src, x0, y0, x1, y1)) return;
    Image c = Crop(src, x0, y0, x1, y1);
    // The smaller ratio keeps the proportions and fits both sides: a 100 by 50 crop in a 200 by
    // 200 area is scaled by 2 to 200 by 100 and placed 50 lower.
    float s = std::min(w / c.w, h / c.h);
    float cw = c.w * s, ch = c.h * s;
    Blit(dst, c, x + (w - cw) / 2, y + (h - ch) / 2, cw, ch, opacity);
}

// The right and bottom edges are exclusive. Nothing is clipped, so the box must lie within the
// source.
Image Crop(const Image& src, int x0, int y0, int x1, int y1) {
    Image out(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y)
        std::copy(src.at(x0, y), src.at(x0, y) + 4 * (x1 - x0), out.at(0, y - y0));
    return out;
}

Image Resized(const Image& src, int w, int h) {
    Image out(w, h);
    Blit(out, src, 0, 0, float(w), float(h));
    return out;
}

// Averages 2r + 1 pixels along each row or column with a running sum, so the cost does not grow
// with r. Missing pixels beyond the border count as transparent because the divisor stays the
// same.
static void BoxPass(std::vector<float>& v, int w, int h, int r, bool horizontal) {
    std::vector<float> line(std::max(w, h) * 4);
    int len = horizontal ? w : h, count = horizontal ? h : w;
    for (int c = 0; c < count; ++c) {
        auto idx = [&](int i) { return horizontal ? (size_t(c) * w + i) * 4 : (size_t(i) * w + c) * 4; };
        float acc[4] = {0, 0, 0, 0};
        for (int i = -r; i <= r; ++i)
            if (i >= 0 && i < len)
                for (int k = 0; k < 4; ++k) acc[k] += v[idx(i) + k];
        for (int i = 0; i < len; ++i) {
            // Results go to a side buffer, since the sum still has to subtract original values
            // that lie behind the current pixel.
            for (int k = 0; k < 4; ++k) line[i * 4 + k] = acc[k] / (2 * r + 1);
            int out = i - r, in = i + r + 1;
            if (out >= 0) for (int k = 0; k < 4; ++k) acc[k] -= v[idx(out) + k];
            if (in < len) for (int k = 0; k < 4; ++k) acc[k] += v[idx(in) + k];
        }
        for (int i = 0; i < len; ++i)
            for (int k = 0; k < 4; ++k) v[idx(i) + k] = line[i * 4 + k];
    }
}
// Three box averages in both directions come close to a Gaussian blur. Radius 10 gives r = 5, so
// colour spreads up to 15 px each way.
void Blur(Image& img, int radius) {
    if (radius <= 0) return;
    int r = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(img.px, img.w, img.h, r, true);
        BoxPass(img.px, img.w, img.h, r, false);
    }
}
// Makes a one-colour silhouette of the source and blurs it. The picture keeps its size, so the
// source needs a clear margin or the soft edge is cut off.
Image Shadow(const Image& src, int radius, RGBA c) {
    Image s = src;
    Tint(s, c);
    // Tint leaves alpha alone and ignores c.a, so the strength of the shadow is applied here to
    // all four channels.
    for (size_t i = 0; i < s.px.size(); i += 4)
        for (int k = 0; k < 4; ++k) s.px[i + k] *= c.a;
    Blur(s, radius);
    return s;
}
void Tint(Image& img, RGBA c) {
    for (size_t i = 0; i < img.px.size(); i += 4) {
        float a = img.px[i + 3];
        img.px[i] = c.r * a, img.px[i + 1] = c.g * a, img.px[i + 2] = c.b * a;
    }
}

// Gives each pixel its distance to the edge of the mask, positive outside and negative inside,
// found with two sweeps over the grid. Steps cost 1 or 1.4142, so distances in other directions
// come out slightly long: 3 across and 1 down gives 3.41 instead of 3.16.
std::vector<float> DistanceField(const Image& mask, float threshold) {
    int w = mask.w, h = mask.h;
    const float INF = 1e9f;
    auto pass = [&](bool inside) {
        std::vector<float> d(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool in = mask.at(x, y)[3] > threshold;
                // Pixels of the wanted side start as unknown, the others as 0, and the sweeps
                // carry the distance inwards from those.
                d[size_t(y) * w + x] = (in == inside) ? INF : 0;
            }
        auto upd = [&](int x, int y, int dx, int dy, float c) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) return;
            float& v = d[size_t(y) * w + x];
            v = std::min(v, d[size_t(ny) * w + nx] + c);
        };
        // This sweep brings distances from the left and above, the next one from the right and
        // below. Each relies on neighbours already updated in its own order, so the loop
        // directions matter.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                upd(x, y, -1, 0, 1), upd(x, y, 0, -1, 1), upd(x, y, -1, -1, 1.4142f), upd(x, y, 1, -1, 1.4142f);
            }
        for (int y = h - 1; y >= 0; --y)
            for (int x = w - 1; x >= 0; --x) {
                upd(x, y, 1, 0, 1), upd(x, y, 0, 1, 1), upd(x, y, 1, 1, 1.4142f), upd(x, y, -1, 1, 1.4142f);
            }
        return d;
    };
    std::vector<float> out = pass(false), in = pass(true);
    // out: distance to the nearest inside pixel for outside pixels; in: to the nearest outside one.
    std::vector<float> sdf(size_t(w) * h);
    // The half pixel puts the zero line between two neighbours: an outside pixel beside the mask
    // gets 0.5, the inside one -0.5.
    for (size_t i = 0; i < sdf.size(); ++i) sdf[i] = out[i] > 0 ? out[i] - 0.5f : -(in[i] - 0.5f);
    return sdf;
}

// The caller must free the surface; null means it could not be created.
static SDL_Surface* ToSurface(const Image& img) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.w, img.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < img.h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + size_t(y) * s->pitch;
        for (int x = 0; x < img.w; ++x) {
            const float* p = img.at(x, y);
            float a = std::clamp(p[3], 0.f, 1.f);
            for (int k = 0; k < 3; ++k) {
                // Undoes the premultiplication, since PNG stores plain colours. Red 0.5 at alpha
                // 0.5 becomes 255 with alpha 128. Fully transparent pixels get black instead of a
                // division by zero.
                float c = a > 0 ? p[k] / a : 0;
                row[x * 4 + k] = Uint8(std::lround(std::clamp(c, 0.f, 1.f) * 255));
            }
            row[x * 4 + 3] = Uint8(std::lround(a * 255));
        }
    }
    return s;
}
// Works on a converted copy and frees that alone; the surface passed in still belongs to the
// caller.
static bool FromSurface(SDL_Surface* in, Image& out) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(in, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return false;
    out = Image(s->w, s->h);
    for (int y = 0; y < s->h; ++y) {
        auto* row = static_cast<const Uint8*>(s->pixels) + size_t(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            float a = row[x * 4 + 3] / 255.f;
            float* p = out.at(x, y);
            for (int k = 0; k < 3; ++k) p[k] = row[x * 4 + k] / 255.f * a;
            p[3] = a;
        }
    }
    SDL_FreeSurface(s);
    return true;
}

bool SavePng(const Image& img, const std::string& path, std::string* err) {
    SDL_Surface* s = ToSurface(img);
    // IMG_SavePNG is skipped if there is no surface. Either failure leaves its message in
    // SDL_GetError.
    bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok && err) *err = SDL_GetError();
    if (s) SDL_FreeSurface(s);
    return ok;
}
bool LoadImage(const std::string& path, Image& out, std::string* err) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        if (err) *err = IMG_GetError();
        return false;
    }
    bool ok = FromSurface(s, out);
    SDL_FreeSurface(s);
    return ok;
}
bool LoadSvg(const std::string& path, int w, int h, Image& out, std::string* err) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        if (err) *err = SDL_GetError();
        return false;
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    // The stream is closed here on both paths, as the loader leaves it open.
    SDL_RWclose(rw);
    if (!s) {
        if (err) *err = IMG_GetError();
        return false;
    }
    bool ok = FromSurface(s, out);
    SDL_FreeSurface(s);
    if (ok && out.w * out.h > 0) {
        int x0, y0, x1, y1;
        // A drawing that renders to nothing counts as a failure, so the caller does not take a
        // blank picture for a good one.
        if (!OpaqueBox(out, x0, y0, x1, y1)) {
            if (err) *err = "the drawing is empty";
            return false;
        }
    }
    return ok;
}

}  // namespace bake
