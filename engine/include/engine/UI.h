#pragma once
// Widgets on canvases. A canvas lies in the world plane: its object sits at the world origin
// with scale 0.01, so one widget pixel is one logical screen pixel and screen pixel
// (960, 540) is world (0, 0). Widgets draw in tree order; canvases and world sprites are
// ordered together by sortingOrder.
#include <string>

#include "engine/Audio.h"
#include "engine/Core.h"
#include "engine/Render.h"

namespace sprout {

struct PointerEventData {
  int pointerId = -1;  // -1 the mouse, otherwise the finger id
  Vector2 position{};  // logical screen pixels
  Vector2 pressPosition{};
  Vector2 delta{};
  GameObject* pointerPress = nullptr;  // the object that took the press
  GameObject* pointerCurrentRaycast = nullptr;
  bool dragging = false;
  // Hooks of world objects only: the point through the main camera and the collider under it.
  Vector3 worldPosition{};
  Collider2D* collider = nullptr;
};

class Canvas : public Behaviour<Canvas> {
 public:
  int sortingOrder = 0;
  // A full-screen canvas object (1920 x 1080) at the scene root.
  static GameObject* Create(std::string name, int sortingOrder = 0, GameObject* parent = nullptr);
};

// Fades and blocks a whole subtree.
class CanvasGroup : public Behaviour<CanvasGroup> {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Clips its subtree to its rectangle (scroll views).
class RectMask2D : public Behaviour<RectMask2D> {};

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  Graphic() = default;
  Graphic(const Graphic& o) : Component(o), color(o.color), raycastTarget(o.raycastTarget) {}
  // Colour after the tint of a button or toggle it belongs to (pressed look).
  Color tint = Color::white();
};

enum class ImageType { Simple, Sliced };

class Image : public Graphic {
 public:
  Sprite sprite;
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  float fillAmount = 1;  // horizontal fill from the left
  Image() = default;
  explicit Image(Sprite s, Color c = Color::white()) : sprite(std::move(s)) { color = c; if (sprite.border[0] > 0) type = ImageType::Sliced; }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Image>(*this); }
  const char* TypeName() const override { return "Image"; }
};

class RawImage : public Graphic {
 public:
  TexturePtr texture;
  Rect uvRect{0, 0, 1, 1};
  std::unique_ptr<Component> Clone() const override { return std::make_unique<RawImage>(*this); }
  const char* TypeName() const override { return "RawImage"; }
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  std::string text;  // UTF-8
  int fontSize = 40;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  Color outlineColor = Color::clear();  // alpha 0: no outline
  Text() { raycastTarget = false; color = Color::black(); }
  Text(std::string t, int size, Color c = Color::black(), TextAnchor a = TextAnchor::MiddleCenter)
      : text(std::move(t)), fontSize(size), alignment(a) {
    color = c;
    raycastTarget = false;
  }
  float preferredWidth() const;
  // Whether the font draws c (a typed name is checked before it is kept).
  static bool CanDraw(char32_t c);
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Text>(*this); }
  const char* TypeName() const override { return "Text"; }
};

// The short sound every button and toggle makes when a press takes effect. The engine knows no
// content, so the app names the clip; an empty clip (the default) plays nothing.
class PressFeedback {
 public:
  static void SetClip(AudioClip clip);
  static const AudioClip& clip();
  static void Play();
};

// Base of the interactive widgets: interactable flag and a colour tint on its target graphic
// for the normal, pressed and disabled looks.
class Selectable : public Component {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Selectable() = default;
  Selectable(const Selectable& o)
      : Component(o), interactable(o.interactable), targetGraphic(o.targetGraphic), normalColor(o.normalColor),
        pressedColor(o.pressedColor), disabledColor(o.disabledColor) {}
  bool HandlesPointer() const override { return true; }
  bool IsInteractable() const;
  void Awake() override;
  void Update() override;  // keeps the tint
  void OnPointerDown(PointerEventData&) override { pressed_ = true; }
  void OnPointerUp(PointerEventData&) override { pressed_ = false; }
  void OnDisable() override { pressed_ = false; }

 protected:
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  Event<> onClick;
  void OnPointerClick(PointerEventData&) override;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Button>(*this); }
  const char* TypeName() const override { return "Button"; }
};

class ToggleGroup;

class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;
  Ref<Graphic> graphic;  // shown while on
  Ref<ToggleGroup> group;
  bool isOn() const { return isOn_; }
  // Notifies listeners when the value changes, also when code sets it.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnPointerClick(PointerEventData&) override;
  void Start() override;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Toggle>(*this); }
  const char* TypeName() const override { return "Toggle"; }

 private:
  void Apply();
  bool isOn_ = false;
};

// Keeps at most one toggle on (and one always on unless allowSwitchOff).
class ToggleGroup : public Behaviour<ToggleGroup> {
 public:
  bool allowSwitchOff = false;
  void NotifyOn(Toggle* t);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> Toggles() const;
};

class Slider : public Selectable {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  Event<float> onValueChanged;
  Ref<GameObject> fillRect;    // stretched from the left to the value
  Ref<GameObject> handleRect;  // placed at the value
  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  bool HandlesDrag() const override { return true; }
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void Start() override { UpdateVisuals(); }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Slider>(*this); }
  const char* TypeName() const override { return "Slider"; }

 private:
  void SetFromPointer(Vector2 screen);
  void UpdateVisuals();
  float value_ = 0;
};

// Horizontal scroll view: drags its content inside its own rectangle.
class ScrollRect : public Behaviour<ScrollRect> {
 public:
  Ref<GameObject> content;
  bool horizontal = true, vertical = false;
  bool inertia = true;
  float decelerationRate = 0.135f;
  Event<> onDragBegin, onDragEnd;
  Event<Vector2> onValueChanged;
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v);  // kept within 0..1
  bool isDragging() const { return dragging_; }
  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void Update() override;

 private:
  void ClampContent();
  bool dragging_ = false;
  Vector2 velocity_{};
  float lastNormalized_ = -1;
};

// Lays its active children out left to right.
class HorizontalLayoutGroup : public Behaviour<HorizontalLayoutGroup> {
 public:
  float spacing = 0;
  float paddingLeft = 0, paddingRight = 0;
  bool fitWidth = true;  // grow or shrink this rectangle to hold the children
  void Layout();
};

class EventSystem {
 public:
  // Whether a pointer (-1 the mouse, otherwise a finger id) is over any widget that takes rays.
  static bool IsPointerOverGameObject(int pointerId = -1);
  // The topmost widget object taking rays at a screen point, or null.
  static GameObject* RaycastWidget(Vector2 screen);
};

}  // namespace sprout
