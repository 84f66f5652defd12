#pragma once
// Sprites, textures, lines and the camera.
#include <memory>
#include <string>
#include <vector>

#include "engine/Core.h"

namespace sprout {

// A picture from the content folder, named by its path without ".png" ("ui/panel",
// "cards/Animal/1/3"). An empty sprite draws a plain rectangle in the colour.
struct Sprite {
  std::string path;           // relative to the content folder, with extension
  Rect uv{0, 0, 1, 1};        // region of the texture, normalized
  float border[4] = {0, 0, 0, 0};  // nine-slice insets in texture pixels: left, bottom, right, top
  static Sprite Load(std::string_view name);             // adds ".png"
  static Sprite Sliced(std::string_view name, float borderPx);
  bool empty() const { return path.empty(); }
  std::string name() const;  // path without folder extension, for dumps
  bool operator==(const Sprite& o) const { return path == o.path && uv == o.uv; }
};

// A picture decoded at run time from any file (the picture loader).
struct Texture {
  int id = 0;  // backend handle, 0 = none
  int width = 0, height = 0;
  std::string source;
  explicit operator bool() const { return id != 0; }
};
using TexturePtr = std::shared_ptr<Texture>;

class SpriteRenderer : public Behaviour<SpriteRenderer> {
 public:
  Sprite sprite;
  Color color = Color::white();
  int sortingOrder = 0;
  Vector2 size{1, 1};          // world units at scale 1
  bool preserveAspect = false;  // fit the picture inside size keeping its proportions
  bool flipX = false, flipY = false;
  SpriteRenderer() = default;
  SpriteRenderer(Sprite s, Vector2 sz, int order = 0) : sprite(std::move(s)), sortingOrder(order), size(sz) {}
};

// A polyline in world units with a width and a colour gradient from start to end.
class LineRenderer : public Behaviour<LineRenderer> {
 public:
  std::vector<Vector3> positions;
  float startWidth = 0.1f, endWidth = 0.1f;
  Color startColor = Color::white(), endColor = Color::white();
  int sortingOrder = 0;
  bool useWorldSpace = true;
  int positionCount() const { return (int)positions.size(); }
  void SetPositionCount(int n) { positions.resize(n < 0 ? 0 : n); }
  void SetPosition(int i, Vector3 p) {
    if (i >= 0 && i < (int)positions.size()) positions[i] = p;
  }
  Vector3 GetPosition(int i) const { return (i >= 0 && i < (int)positions.size()) ? positions[i] : Vector3{}; }
  void SetWidth(float w) { startWidth = endWidth = w; }
  void SetColor(Color c) { startColor = endColor = c; }
};

// Orthographic camera centred on its position; 100 screen pixels per world unit on the
// 1920 x 1080 logical screen (half-height 5.4).
class Camera {
 public:
  static Camera* main();
  Vector3 position{0, 0, -10};
  float orthographicSize = 5.4f;
  Color backgroundColor = Color::Hex(0xFFF8E7);
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  float PixelsPerUnit() const;
};

}  // namespace sprout
