#pragma once
// Which of the corner's children are in sight: a class can hold twenty, the column has room for
// six rows. A longer list shows a window of it and gives its last row to the arrows.
namespace sprout::childpages {

struct Window {
  int first = 0;       // the first entry in sight
  int shown = 0;       // how many entries are in sight
  bool paged = false;  // the list is longer than the column: the arrows' row is there
  bool CanGoUp() const { return paged && first > 0; }
  bool CanGoDown(int entries) const { return paged && first + shown < entries; }
  bool InSight(int entry) const { return entry >= first && entry < first + shown; }
};

// `entries` (children, then the add button when there is one) in a column of `slots` rows, the
// window starting near `first`; `keep` (the chosen child, -1 for none) is brought into sight.
Window Fit(int entries, int slots, int first, int keep = -1);

// The window moved by `rows` (a drag moves by one row at a time, an arrow by a window's length);
// it stops at either end.
Window Scroll(const Window& w, int entries, int slots, int rows);

}  // namespace sprout::childpages
