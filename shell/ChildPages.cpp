/*
 * Works out the window of a list that fits a column; a scroll is the same fit from a moved start.
 */
#include "ChildPages.h"

#include <algorithm>

namespace sprout::childpages {

Window Fit(int entries, int slots, int first, int keep) {
  Window w;
  entries = std::max(entries, 0);
  slots = std::max(slots, 2);  // one row for the arrows, one for an entry
  if (entries <= slots) {
    w.shown = entries;
    return w;
  }
  w.paged = true;
  w.shown = slots - 1;
  w.first = first;
  if (keep >= 0 && keep < entries) {
    if (keep < w.first) w.first = keep;
    // With 20 entries, 6 slots, first 0 and keep 7, first becomes 3 and 3..7 show.
    if (keep >= w.first + w.shown) w.first = keep - w.shown + 1;
  }
  w.first = std::clamp(w.first, 0, entries - w.shown);
  return w;
}

Window Scroll(const Window& w, int entries, int slots, int rows) { return Fit(entries, slots, w.first + rows); }

}  // namespace sprout::childpages
