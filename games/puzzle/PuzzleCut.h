#pragma once
// Cutting a picture into jigsaw pieces: the grid of a level, the tabs between neighbours, which
// piece owns each point, and the pixels of every piece. Pixel coordinates: x right, y down.
#include <cstdint>
#include <vector>

#include "engine/Engine.h"

namespace sprout {

struct PuzzleGrid {
  int rows = 2, cols = 2;
  bool tabs = false;  // jigsaw outlines; plain rectangles without
  int count() const { return rows * cols; }
};
// Levels 1 to 5: 2 x 2, 2 x 3, 3 x 3, 3 x 4, 4 x 4 (rows x columns); tabs from level 3.
// A level outside 1..5 is taken as the nearest one.
PuzzleGrid GridForLevel(int level);
int PuzzleLevels();  // how many levels there are (a grid each); a level outside takes the nearest

// Pixel rectangle [x0, x1) x [y0, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
};

class PuzzleCut {
 public:
  int width = 0, height = 0;  // the cut picture in pixels
  PuzzleGrid grid;
  std::vector<int> xs, ys;  // cell edges: xs[0] = 0 ... xs[cols] = width
  // Tabs on the inner edges: +1 the first piece (left or upper) reaches into the second, -1 the
  // second into the first, 0 a straight edge. vTab[r * (cols - 1) + c] lies between (r, c) and
  // (r, c + 1); hTab[r * cols + c] between (r, c) and (r + 1, c).
  std::vector<int> vTab, hTab;
  std::vector<float> vShift, hShift;  // each tab's offset along its edge, in pixels
  float tabRadius = 0;  // the round head of a tab
  float tabInset = 0;   // how far past the edge the head's centre lies

  // Random tab directions and small shifts from the engine's generator.
  static PuzzleCut Make(int width, int height, PuzzleGrid grid);

  int index(int row, int col) const { return row * grid.cols + col; }
  int count() const { return grid.count(); }
  // The piece that owns a point of the picture (-1 outside it).
  int Owner(float x, float y) const;
  // Of the four sample points of pixel (px, py), how many the piece owns (0 to 4). Over all
  // pieces a pixel's counts add up to 4.
  int Coverage(int piece, int px, int py) const;
  // The cell of a piece without its tabs, and with them (the piece's pixels all lie inside).
  PixelRect Cell(int piece) const;
  PixelRect Bounds(int piece) const;
  // The edge between two neighbours as the first piece sees it: +1 tab, -1 blank, 0 straight,
  // 2 when the two are not neighbours.
  int EdgeBetween(int a, int b) const;
  // The piece that wholly owns pixel (px, py) when no cut edge (its cell's sides or a tab's head)
  // comes nearer than margin pixels; -1 otherwise. Most pixels are settled by this alone.
  int ClearOwner(int px, int py, int margin) const;
  int Reach() const;  // how far a tab reaches past its edge, in whole pixels

 private:
  // The head of the tab on an inner edge; false for a straight edge.
  bool VHead(int r, int c, float& cx, float& cy) const;
  bool HHead(int r, int c, float& cx, float& cy) const;
  int CellCol(float x) const;
  int CellRow(float y) const;
};

// One cut piece: its pixels cover Bounds(index) of the cut picture.
struct PieceImage {
  int index = 0;
  PixelRect bounds, cell;
  PixelImage pixels;
};
// The pieces' pixels; edge pixels are shared by coverage so that the pieces put together show
// the picture whole. rim > 0 lightens a band that wide along every cut edge.
std::vector<PieceImage> CutPieces(const PuzzleCut& cut, const PixelImage& picture, int rim, float rimLight);
// A piece lifted off the table: its pixels over a shadow of itself moved by (dx, dy) pixels
// (right and down) in the given colour; the picture grows by the offset to the right and below.
PixelImage WithShadow(const PixelImage& piece, int dx, int dy, Color shadow);
// The cut lines alone, in a colour, width pixels wide: the guide that shows where pieces go.
PixelImage CutOutlines(const PuzzleCut& cut, Color color, int width);

// The part of a picture that a cover-fitted frame shows, resampled to outW x outH. coverSize is
// the picture's size on screen (newWidth, newHeight), frame the frame's size; both centred.
PixelImage CoverCrop(const PixelImage& picture, Vector2 coverSize, Vector2 frame, int outW, int outH);
// The cut's size in pixels for a frame of `side` screen pixels showing a picture pictureW pixels
// wide, fitted to cover coverW screen pixels: cutScale cut pixels a screen pixel, never more than
// the picture has where the frame shows it, nor fewer than half.
struct CutPixels {
  int w = 1, h = 1;
};
CutPixels CutSize(Vector2 side, float cutScale, int pictureW, float coverW);
// Transparent parts laid on a colour, so every piece shows something.
void LayOnColor(PixelImage& picture, Color color);
// Draws src over dst, scaled into the rectangle (x, y, w, h) of dst (bilinear).
void DrawOver(PixelImage& dst, const PixelImage& src, float x, float y, float w, float h);

}  // namespace sprout
