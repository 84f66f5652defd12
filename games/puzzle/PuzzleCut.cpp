// Cutting a picture into jigsaw pieces.
#include "PuzzleCut.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace sprout {

namespace {
// A tab's head: its radius as a share of the shorter cell side, and how far past the edge its
// centre lies as a share of the radius (the neck is narrower than the head, so pieces lock).
constexpr float kTabRadiusShare = 0.19f;
// Below 1 the circle still crosses the edge and stays joined to its piece. At 0.62 the opening is
// sqrt(1 - 0.62 * 0.62), about 0.78, of the head's width.
constexpr float kTabInsetShare = 0.62f;
// Small enough to keep heads off the corners: on an edge of 100 the centre moves at most 8 from
// the middle and the radius is at most 19, so 23 stay free at either end.
constexpr float kTabShiftShare = 0.08f;  // random shift along the edge, share of the edge length

// Clamped after rounding, so a colour channel above 1 gives 255 instead of wrapping round.
uint8_t ToByte(float v) { return (uint8_t)std::clamp((int)std::lround(v * 255.f), 0, 255); }

// Bilinear sample of a picture at a point in pixel centres (x, y), clamped at the borders.
void Sample(const PixelImage& p, float x, float y, float out[4]) {
  // Needs at least one pixel, which both callers check first. On the last column or row the second
  // neighbour is the same pixel, so nothing is read past the end.
  x = std::clamp(x, 0.f, (float)p.width - 1);
  y = std::clamp(y, 0.f, (float)p.height - 1);
  int x0 = (int)x, y0 = (int)y;
  int x1 = std::min(x0 + 1, p.width - 1), y1 = std::min(y0 + 1, p.height - 1);
  float fx = x - x0, fy = y - y0;
  const uint8_t* a = &p.rgba[((size_t)y0 * p.width + x0) * 4];
  const uint8_t* b = &p.rgba[((size_t)y0 * p.width + x1) * 4];
  const uint8_t* c = &p.rgba[((size_t)y1 * p.width + x0) * 4];
  const uint8_t* d = &p.rgba[((size_t)y1 * p.width + x1) * 4];
  for (int k = 0; k < 4; ++k) {
    float top = a[k] + (b[k] - a[k]) * fx;
    float bottom = c[k] + (d[k] - c[k]) * fx;
    out[k] = top + (bottom - top) * fy;
  }
}
}  // namespace

namespace {
// Piece counts run 4, 6, 9, 12, 16. The two easiest levels have straight edges.
const PuzzleGrid kLevels[] = {{2, 2, false}, {2, 3, false}, {3, 3, true}, {3, 4, true}, {4, 4, true}};
}  // namespace

int PuzzleLevels() { return (int)std::size(kLevels); }

// Levels count from 1; anything outside the table gets the nearest end.
PuzzleGrid GridForLevel(int level) { return kLevels[std::clamp(level, 1, PuzzleLevels()) - 1]; }

// Tabs are drawn at random, so two calls with the same arguments give different cuts. Sizes are
// raised to one pixel per cell at least; a picture smaller than that no longer matches the cut,
// and CutPieces returns nothing for it.
PuzzleCut PuzzleCut::Make(int width, int height, PuzzleGrid grid) {
  PuzzleCut cut;
  cut.width = std::max(width, grid.cols);
  cut.height = std::max(height, grid.rows);
  cut.grid = grid;
  // One more line than there are cells, the last exactly at the width, so rounding leaves no gap:
  // width 10 in 3 columns gives 0, 3, 6, 10.
  for (int c = 0; c <= grid.cols; ++c) cut.xs.push_back((int)((long long)cut.width * c / grid.cols));
  for (int r = 0; r <= grid.rows; ++r) cut.ys.push_back((int)((long long)cut.height * r / grid.rows));
  float cellW = (float)cut.width / grid.cols, cellH = (float)cut.height / grid.rows;
  cut.tabRadius = kTabRadiusShare * std::min(cellW, cellH);
  cut.tabInset = kTabInsetShare * cut.tabRadius;
  // The sign is the direction of the head: +1 reaches right or down into the next cell, -1 left or
  // up, 0 is a straight edge.
  auto side = [&] { return grid.tabs ? (Random::Range(0, 2) == 0 ? 1 : -1) : 0; };
  auto shift = [&](float edge) { return grid.tabs ? Random::Range(-kTabShiftShare, kTabShiftShare) * edge : 0.f; };
  // Edges between columns, cols - 1 to a row, so the edge right of cell (r, c) is at r * (cols -
  // 1) + c. Straight edges are stored too, or the later lookups would run off the end.
  for (int r = 0; r < grid.rows; ++r)
    for (int c = 0; c + 1 < grid.cols; ++c) {
      cut.vTab.push_back(side());
      cut.vShift.push_back(shift(cellH));
    }
  // Edges between rows, cols to a row: the one below cell (r, c) is at r * cols + c.
  for (int r = 0; r + 1 < grid.rows; ++r)
    for (int c = 0; c < grid.cols; ++c) {
      cut.hTab.push_back(side());
      cut.hShift.push_back(shift(cellW));
    }
  return cut;
}

// Centre of the head on the edge right of cell (r, c); the caller makes sure that c is not the
// last column. A straight edge returns false and leaves cx and cy as they were.
bool PuzzleCut::VHead(int r, int c, float& cx, float& cy) const {
  int i = r * (grid.cols - 1) + c;
  if (vTab[i] == 0) return false;
  cx = xs[c + 1] + vTab[i] * tabInset;
  cy = (ys[r] + ys[r + 1]) / 2.f + vShift[i];
  return true;
}

bool PuzzleCut::HHead(int r, int c, float& cx, float& cy) const {
  int i = r * grid.cols + c;
  if (hTab[i] == 0) return false;
  cx = (xs[c] + xs[c + 1]) / 2.f + hShift[i];
  cy = ys[r + 1] + hTab[i] * tabInset;
  return true;
}

int PuzzleCut::CellCol(float x) const {
  int c = (int)(std::upper_bound(xs.begin(), xs.end(), (int)std::floor(x)) - xs.begin()) - 1;
  return std::clamp(c, 0, grid.cols - 1);
}
int PuzzleCut::CellRow(float y) const {
  int r = (int)(std::upper_bound(ys.begin(), ys.end(), (int)std::floor(y)) - ys.begin()) - 1;
  return std::clamp(r, 0, grid.rows - 1);
}

// Gives every point of the picture exactly one piece, so pieces neither overlap nor leave gaps; -1
// means outside the picture.
int PuzzleCut::Owner(float x, float y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return -1;
  int c = CellCol(x), r = CellRow(y);
  // A point of this cell belongs to a neighbour when the neighbour's tab reaches over it.
  float r2 = tabRadius * tabRadius, hx, hy;
  auto in = [&](float cx, float cy) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r2; };
  // The sign test matters: the circle of this piece's own outgoing head also lies partly inside
  // this cell, and without the test that part would go to the neighbour.
  if (c > 0 && VHead(r, c - 1, hx, hy) && vTab[r * (grid.cols - 1) + c - 1] > 0 && in(hx, hy)) return index(r, c - 1);
  if (c + 1 < grid.cols && VHead(r, c, hx, hy) && vTab[r * (grid.cols - 1) + c] < 0 && in(hx, hy)) return index(r, c + 1);
  if (r > 0 && HHead(r - 1, c, hx, hy) && hTab[(r - 1) * grid.cols + c] > 0 && in(hx, hy)) return index(r - 1, c);
  if (r + 1 < grid.rows && HHead(r, c, hx, hy) && hTab[r * grid.cols + c] < 0 && in(hx, hy)) return index(r + 1, c);
  return index(r, c);
}

// Counts how many of four sample points in the pixel the piece owns, 0 to 4. Over all pieces a
// pixel of the picture adds up to 4, so neighbours share an edge pixel without counting any of it
// twice.
int PuzzleCut::Coverage(int piece, int px, int py) const {
  int n = 0;
  for (float oy : {0.25f, 0.75f})
    for (float ox : {0.25f, 0.75f}) n += Owner(px + ox, py + oy) == piece;
  return n;
}

PixelRect PuzzleCut::Cell(int piece) const {
  int r = piece / grid.cols, c = piece % grid.cols;
  return {xs[c], ys[r], xs[c + 1], ys[r + 1]};
}

// The cell, widened only where this piece's own head goes out: a negative sign on the left or top,
// a positive one on the right or bottom. Hollows made by neighbours do not shrink it.
PixelRect PuzzleCut::Bounds(int piece) const {
  PixelRect b = Cell(piece);
  int r = piece / grid.cols, c = piece % grid.cols;
  int reach = Reach();
  if (c > 0 && vTab[r * (grid.cols - 1) + c - 1] < 0) b.x0 -= reach;
  if (c + 1 < grid.cols && vTab[r * (grid.cols - 1) + c] > 0) b.x1 += reach;
  if (r > 0 && hTab[(r - 1) * grid.cols + c] < 0) b.y0 -= reach;
  if (r + 1 < grid.rows && hTab[r * grid.cols + c] > 0) b.y1 += reach;
  b.x0 = std::max(b.x0, 0), b.y0 = std::max(b.y0, 0);
  b.x1 = std::min(b.x1, width), b.y1 = std::min(b.y1, height);
  return b;
}

// Furthest a head goes past its edge, rounded up with a pixel to spare: radius 19 gives 11.78 + 19
// = 30.78, so 32.
int PuzzleCut::Reach() const { return grid.tabs ? (int)std::ceil(tabInset + tabRadius) + 1 : 0; }

// A shortcut for pixels far from any cut: the piece that surely owns the pixel and its
// surroundings out to the margin. Here -1 means "ask Owner or Coverage", not "outside the
// picture".
int PuzzleCut::ClearOwner(int px, int py, int margin) const {
  int c = CellCol((float)px), r = CellRow((float)py);
  float x = px + 0.5f, y = py + 0.5f, m = (float)margin + 0.5f;
  if (x - xs[c] < m || xs[c + 1] - x < m || y - ys[r] < m || ys[r + 1] - y < m) return -1;
  // The heads on this cell's four sides, reaching in or out.
  float hx, hy, near = tabRadius + m;
  // True for the whole inside of a head as well as its rim, so those pixels take the slower exact
  // path. Erring this way costs time, never a wrong owner.
  auto close = [&] { return (x - hx) * (x - hx) + (y - hy) * (y - hy) < near * near; };
  if (c > 0 && VHead(r, c - 1, hx, hy) && close()) return -1;
  if (c + 1 < grid.cols && VHead(r, c, hx, hy) && close()) return -1;
  if (r > 0 && HHead(r - 1, c, hx, hy) && close()) return -1;
  if (r + 1 < grid.rows && HHead(r, c, hx, hy) && close()) return -1;
  return index(r, c);
}

// Seen from a: 1 when a's tab enters b, -1 when b's enters a, 0 for a straight edge, 2 when they
// share no edge. Swapping neighbours flips the sign.
int PuzzleCut::EdgeBetween(int a, int b) const {
  int ra = a / grid.cols, ca = a % grid.cols, rb = b / grid.cols, cb = b % grid.cols;
  if (ra == rb && cb == ca + 1) return vTab[ra * (grid.cols - 1) + ca];
  if (ra == rb && cb == ca - 1) return -vTab[ra * (grid.cols - 1) + cb];
  if (ca == cb && rb == ra + 1) return hTab[ra * grid.cols + ca];
  if (ca == cb && rb == ra - 1) return -hTab[rb * grid.cols + ca];
  return 2;
}

// The picture must have exactly the cut's size, otherwise the list is empty. Pieces come out in
// index order, which the board relies on when it looks up textures by index.
std::vector<PieceImage> CutPieces(const PuzzleCut& cut, const PixelImage& picture, int rim, float rimLight) {
  std::vector<PieceImage> out;
  if (picture.width != cut.width || picture.height != cut.height) return out;
  for (int i = 0; i < cut.count(); ++i) {
    PieceImage p;
    p.index = i;
    p.bounds = cut.Bounds(i);
    p.cell = cut.Cell(i);
    p.pixels.width = p.bounds.width();
    p.pixels.height = p.bounds.height();
    p.pixels.source = picture.source + "#" + std::to_string(i + 1);
    p.pixels.rgba.assign((size_t)p.pixels.width * p.pixels.height * 4, 0);
    for (int y = p.bounds.y0; y < p.bounds.y1; ++y)
      for (int x = p.bounds.x0; x < p.bounds.x1; ++x) {
        // The margin must exceed the rim: the search below looks rim pixels away, and a smaller
        // margin would let the shortcut skip pixels that need lightening.
        int clear = cut.ClearOwner(x, y, rim + 1);
        bool inner = clear >= 0;
        int cov = inner ? (clear == i ? 4 : 0) : cut.Coverage(i, x, y);
        if (cov == 0) continue;
        const uint8_t* s = &picture.rgba[((size_t)y * picture.width + x) * 4];
        uint8_t* d = &p.pixels.rgba[((size_t)(y - p.bounds.y0) * p.pixels.width + (x - p.bounds.x0)) * 4];
        float light = 0;
        if (rim > 0 && !inner) {
          // Near a cut edge (another piece or the picture's border within the rim): lighter.
          bool edge = cov < 4;
          // Looks outward in four directions, one pixel at a time. Owner gives -1 beyond the
          // picture, which differs from any piece, so the outer border is lightened too.
          for (int k = 1; k <= rim && !edge; ++k)
            edge = cut.Owner(x + 0.5f + k, y + 0.5f) != i || cut.Owner(x + 0.5f - k, y + 0.5f) != i ||
                   cut.Owner(x + 0.5f, y + 0.5f + k) != i || cut.Owner(x + 0.5f, y + 0.5f - k) != i;
          if (edge) light = rimLight;
        }
        for (int k = 0; k < 3; ++k) d[k] = (uint8_t)std::lround(s[k] + (255 - s[k]) * light);
        // Adding 2 rounds the division: an opaque pixel half covered gets (255 * 2 + 2) / 4 = 128,
        // a full one stays 255. Colour is not scaled by coverage.
        d[3] = (uint8_t)((s[3] * cov + 2) / 4);
      }
    out.push_back(std::move(p));
  }
  return out;
}

// The result grows by the offset, and negative offsets count as 0, so the shadow falls only right
// and down. It is written first because the piece is then blended with what is there.
PixelImage WithShadow(const PixelImage& piece, int dx, int dy, Color shadow) {
  dx = std::max(dx, 0), dy = std::max(dy, 0);
  PixelImage out;
  out.width = piece.width + dx;
  out.height = piece.height + dy;
  out.source = piece.source;
  out.rgba.assign((size_t)out.width * out.height * 4, 0);
  uint8_t sc[3] = {ToByte(shadow.r), ToByte(shadow.g), ToByte(shadow.b)};
  for (int y = 0; y < piece.height; ++y)
    for (int x = 0; x < piece.width; ++x) {
      uint8_t a = piece.rgba[((size_t)y * piece.width + x) * 4 + 3];
      uint8_t* d = &out.rgba[((size_t)(y + dy) * out.width + x + dx) * 4];
      d[0] = sc[0], d[1] = sc[1], d[2] = sc[2], d[3] = (uint8_t)std::lround(a * shadow.a);
    }
  // The piece over its shadow.
  for (int y = 0; y < piece.height; ++y)
    for (int x = 0; x < piece.width; ++x) {
      const uint8_t* s = &piece.rgba[((size_t)y * piece.width + x) * 4];
      uint8_t* d = &out.rgba[((size_t)y * out.width + x) * 4];
      float sa = s[3] / 255.f, da = d[3] / 255.f, oa = sa + da * (1 - sa);
      // Nothing visible here, and the division by oa below would be by zero.
      if (oa <= 0) continue;
      for (int k = 0; k < 3; ++k) d[k] = (uint8_t)std::lround((s[k] * sa + d[k] * da * (1 - sa)) / oa);
      d[3] = (uint8_t)std::lround(oa * 255);
    }
  return out;
}

PixelImage CutOutlines(const PuzzleCut& cut, Color color, int width) {
  PixelImage img;
  img.width = cut.width;
  img.height = cut.height;
  img.source = "outlines";
  img.rgba.assign((size_t)img.width * img.height * 4, 0);
  // Painted on both sides of the cut, so the line is twice this wide: a width of 5 gives 4 pixels,
  // a width of 1 gives 2.
  int half = std::max(1, width / 2);
  uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      if (cut.ClearOwner(x, y, half + 1) >= 0) continue;
      int own = cut.Owner(x + 0.5f, y + 0.5f);
      bool line = false;
      for (int k = 1; k <= half && !line; ++k) {
        int o[4] = {cut.Owner(x + 0.5f + k, y + 0.5f), cut.Owner(x + 0.5f - k, y + 0.5f),
                    cut.Owner(x + 0.5f, y + 0.5f + k), cut.Owner(x + 0.5f, y + 0.5f - k)};
        // Points outside the picture (-1) are left out, so no line runs round the outer border.
        for (int v : o) line = line || (v >= 0 && v != own);
      }
      if (line) std::copy(rgba, rgba + 4, &img.rgba[((size_t)y * img.width + x) * 4]);
    }
  return img;
}

// Cuts the middle, frame in size, out of the picture stretched to coverSize. With both sizes equal
// nothing is cropped and it only resizes, as when the board remembers a picture. An empty picture
// gives opaque white.
PixelImage CoverCrop(const PixelImage& picture, Vector2 coverSize, Vector2 frame, int outW, int outH) {
  PixelImage out;
  out.width = std::max(outW, 1);
  out.height = std::max(outH, 1);
  out.source = picture.source;
  out.rgba.assign((size_t)out.width * out.height * 4, 255);
  if (picture.empty() || coverSize.x <= 0 || coverSize.y <= 0) return out;
  // Screen pixels of the cover-fitted picture to picture pixels.
  float sx = picture.width / coverSize.x, sy = picture.height / coverSize.y;
  float left = (coverSize.x - frame.x) / 2, top = (coverSize.y - frame.y) / 2;
  float stepX = frame.x / out.width, stepY = frame.y / out.height;
  float px[4];
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      // Half a pixel is added to sample at output pixel centres and taken off again because Sample
      // counts from the centre of the first pixel.
      Sample(picture, (left + (x + 0.5f) * stepX) * sx - 0.5f, (top + (y + 0.5f) * stepY) * sy - 0.5f, px);
      uint8_t* d = &out.rgba[((size_t)y * out.width + x) * 4];
      for (int k = 0; k < 4; ++k) d[k] = (uint8_t)std::lround(px[k]);
    }
  return out;
}

CutPixels CutSize(Vector2 side, float cutScale, int pictureW, float coverW) {
  // Never finer than the picture's own detail, but at least 0.5: a picture 1200 wide covering 1000
  // with cutScale 2 gives 1.2, so a side of 800 becomes 960. cutScale itself must not be below
  // 0.5.
  float k = std::clamp(std::min(cutScale, coverW > 0 ? pictureW / coverW : cutScale), 0.5f, cutScale);
  return {std::max(1, (int)std::lround(side.x * k)), std::max(1, (int)std::lround(side.y * k))};
}

// Leaves the picture fully opaque. Done before cutting, it makes a piece's transparency come from
// its shape alone.
void LayOnColor(PixelImage& picture, Color color) {
  float bg[3] = {color.r * 255, color.g * 255, color.b * 255};
  for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    float a = picture.rgba[i + 3] / 255.f;
    for (int k = 0; k < 3; ++k) picture.rgba[i + k] = (uint8_t)std::lround(picture.rgba[i + k] * a + bg[k] * (1 - a));
    picture.rgba[i + 3] = 255;
  }
}

void DrawOver(PixelImage& dst, const PixelImage& src, float x, float y, float w, float h) {
  if (src.empty() || w <= 0 || h <= 0) return;
  // Clipped to the destination, so the rectangle may hang over its borders.
  int x0 = std::max(0, (int)std::floor(x)), y0 = std::max(0, (int)std::floor(y));
  int x1 = std::min(dst.width, (int)std::ceil(x + w)), y1 = std::min(dst.height, (int)std::ceil(y + h));
  float px[4];
  for (int py = y0; py < y1; ++py)
    for (int qx = x0; qx < x1; ++qx) {
      float u = (qx + 0.5f - x) / w * src.width - 0.5f, v = (py + 0.5f - y) / h * src.height - 0.5f;
      // The rounded-out rectangle can include pixels whose centre lies outside the source; Sample
      // would smear the border colour into them.
      if (u < -0.5f || v < -0.5f || u > src.width - 0.5f || v > src.height - 0.5f) continue;
      Sample(src, u, v, px);
      float a = px[3] / 255.f;
      uint8_t* d = &dst.rgba[((size_t)py * dst.width + qx) * 4];
      for (int k = 0; k < 3; ++k) d[k] = (uint8_t)std::lround(px[k] * a + d[k] * (1 - a));
      // An opaque destination stays opaque: source alpha 128 gives 128 + 255 * (127 / 255) = 255.
      d[3] = (uint8_t)std::lround(px[3] + d[3] * (1 - a));
    }
}

}  // namespace sprout
