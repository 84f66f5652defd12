/*
 * Describes a GameObject subtree, or the whole scene when given no root, as JSON on a single line.
 * DumpJson chooses the starting objects and DumpObj recurses through their children, both
 * appending to one string stream through Esc and Num. Objects are only read.
 */
#include <cstdio>
#include <sstream>

#include "Internal.h"

namespace sprout {

static void Esc(std::ostringstream& o, const std::string& s) {
  o << '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': o << "\\\""; break;
      case '\\': o << "\\\\"; break;
      case '\n': o << "\\n"; break;
      case '\r': o << "\\r"; break;
      case '\t': o << "\\t"; break;
      default:
        if (c < 0x20) {
          char b[8];
          std::snprintf(b, sizeof b, "\\u%04x", c);
          o << b;
        } else {
          o << c;
        }
    }
  }
  o << '"';
}

// Values that would round to zero are replaced by 0 first, so -0.0004 prints as 0.000 and not
// -0.000.
static void Num(std::ostringstream& o, float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f", std::fabs(v) < 0.0005f ? 0.f : v);
  o << b;
}

static void DumpObj(std::ostringstream& o, GameObject* g, bool includeInactive) {
  o << "{\"name\":";
  Esc(o, g->name);
  o << ",\"path\":";
  Esc(o, g->Path());
  o << ",\"active\":" << (g->activeInHierarchy() ? "true" : "false");
  Vector3 p = g->position();
  o << ",\"pos\":[";
  Num(o, p.x);
  o << ",";
  Num(o, p.y);
  o << "]";
  if (g->isRect()) {
    Rect r = g->ScreenRect();
    o << ",\"rect\":[";
    Num(o, r.x);
    o << ",";
    Num(o, r.y);
    o << ",";
    Num(o, r.width);
    o << ",";
    Num(o, r.height);
    o << "]";
  }
  if (auto* t = g->GetComponent<Text>()) {
    o << ",\"text\":";
    Esc(o, t->text);
  }
  if (auto* t = g->GetComponent<Toggle>()) o << ",\"toggle\":" << (t->isOn() ? "true" : "false");
  // At most one sprite key is written: a non-empty Image wins, and the SpriteRenderer is consulted
  // otherwise.
  if (auto* im = g->GetComponent<Image>(); im && !im->sprite.empty()) {
    o << ",\"sprite\":";
    Esc(o, im->sprite.name());
  } else if (auto* sr = g->GetComponent<SpriteRenderer>(); sr && !sr->sprite.empty()) {
    o << ",\"sprite\":";
    Esc(o, sr->sprite.name());
  }
  o << ",\"children\":[";
  bool first = true;
  for (auto& k : g->children()) {
    // Skipped children write nothing, so the comma depends on the first flag and not on the
    // child's position.
    if (k->destroyed() || (!includeInactive && !k->activeSelf())) continue;
    if (!first) o << ",";
    first = false;
    DumpObj(o, k.get(), includeInactive);
  }
  o << "]}";
}

std::string DumpJson(GameObject* root, bool includeInactive) {
  std::ostringstream o;
  if (!root) {
    // The whole scene: its roots, then the objects that survive scene changes.
    o << "{\"scene\":";
    Esc(o, W().sceneName);
    o << ",\"children\":[";
    bool first = true;
    // Either root may be null. The roots themselves are not written; their children form one
    // combined list.
    for (auto* r : {W().root.get(), W().survivors.get()}) {
      if (!r) continue;
      for (auto& k : r->children()) {
        if (k->destroyed()) continue;
        if (!first) o << ",";
        first = false;
        DumpObj(o, k.get(), includeInactive);
      }
    }
    o << "]}";
    return o.str();
  }
  DumpObj(o, root, includeInactive);
  return o.str();
}

}  // namespace sprout
