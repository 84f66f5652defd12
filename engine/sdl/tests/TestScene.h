#pragma once
// A scene that shows everything the SDL backend draws: sorted and blended sprites, pictures,
// nine-slice panels, fill bars, clipped widgets, a thick gradient line and text in Chinese and
// English. "Press" turns green when clicked (the end-to-end test looks for it).
#include "engine/Engine.h"

namespace sprout::sdltest {

inline GameObject* Box(const char* name, GameObject* parent, Vector2 pos, Vector2 size, Color c, std::string sprite = "") {
  GameObject* g = GameObject::CreateUI(name, parent, pos, size);
  auto* img = g->AddComponent<Image>(Sprite::Load(sprite), c);
  (void)img;
  return g;
}

inline GameObject* Label(const char* name, GameObject* parent, Vector2 pos, Vector2 size, std::string text, int fontSize,
                         Color c, TextAnchor a = TextAnchor::MiddleCenter) {
  GameObject* g = GameObject::CreateUI(name, parent, pos, size);
  g->AddComponent<Text>(std::move(text), fontSize, c, a);
  return g;
}

inline void BuildShowcase() {
  Camera::main()->backgroundColor = Color::Hex(0xFFF8E7);
  // World sprites: green is created first but sorts above red; blue is half transparent.
  auto sprite = [](const char* name, Vector3 pos, Color c, int order, const char* pic = "") {
    GameObject* g = GameObject::Create(name);
    g->SetPosition(pos);
    auto* s = g->AddComponent<SpriteRenderer>(Sprite::Load(pic), Vector2{2, 2}, order);
    s->color = c;
    return s;
  };
  sprite("Green", {-7.5f, 3.2f}, Color(0, 0.8f, 0), 5);
  sprite("Red", {-6.5f, 3.2f}, Color(0.9f, 0, 0), 0);
  sprite("Blue", {-5.5f, 3.2f}, Color(0, 0, 1, 0.5f), 1);
  auto* card = sprite("Card", {-6.5f, 0.6f}, Color::white(), 2, "cards/Animal/1/3");
  card->preserveAspect = true;
  sprite("Flipped", {-4.2f, 0.6f}, Color::white(), 2, "cards/Animal/1/3")->flipX = true;

  auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
  line->sortingOrder = 3;
  for (int i = 0; i <= 24; ++i) {
    float t = i / 24.f;
    line->positions.push_back({-8.5f + 6 * t, -3.2f + std::sin(t * 6.28f) * 0.9f, 0});
  }
  line->startWidth = 0.1f;
  line->endWidth = 0.45f;
  line->startColor = Color::Hex(0x3D7BFF);
  line->endColor = Color::Hex(0xFF5AA0);

  GameObject* canvas = Canvas::Create("Canvas", 10);
  GameObject* panel = Box("Panel", canvas, {360, 120}, {980, 620}, Color::Hex(0xFFFFFF), "ui/panel");
  panel->GetComponent<Image>()->type = ImageType::Sliced;
  for (float& b : panel->GetComponent<Image>()->sprite.border) b = 64;
  Label("Title", panel, {0, 230}, {900, 110}, "小芽 Sprout 配对 123", 72, Color::Hex(0x2B2B2B));
  GameObject* outlined = Label("Outlined", panel, {0, 120}, {900, 90}, "描边 Outline 星星", 56, Color::white());
  outlined->GetComponent<Text>()->bold = true;
  outlined->GetComponent<Text>()->outlineColor = Color::Hex(0xE0572A);
  Label("Wrapped", panel, {-200, -60}, {500, 240},
        "这是一段很长的中文文字，会自动换行。 And an English sentence that wraps inside its box.", 30,
        Color::Hex(0x40406A), TextAnchor::UpperLeft);
  Label("Lines", panel, {250, -60}, {380, 240}, "第一行\nSecond line\n第三行 3", 34, Color::Hex(0x206040),
        TextAnchor::LowerRight);
  GameObject* track = Box("Track", panel, {0, -240}, {800, 50}, Color::Hex(0xE6E0D0), "ui/slider_track");
  (void)track;
  GameObject* fill = Box("Fill", panel, {0, -240}, {800, 50}, Color::Hex(0x7BC86C), "ui/slider_track");
  fill->GetComponent<Image>()->fillAmount = 0.6f;

  // Clipping: the wide bar shows only inside its 300 px mask.
  GameObject* mask = GameObject::CreateUI("Mask", canvas, {-300, -380}, {300, 80});
  mask->AddComponent<RectMask2D>();
  Box("Wide", mask, {0, 0}, {700, 80}, Color::Hex(0x8A5CF6));

  Box("Missing", canvas, {-700, -380}, {160, 160}, Color::white(), "ui/no_such_picture");

  // A plain rectangle, so that the end-to-end check holds without baked pictures too.
  GameObject* press = Box("Press", canvas, {620, -380}, {360, 140}, Color::Hex(0x3D7BFF));
  auto* button = press->AddComponent<Button>();
  Image* img = press->GetComponent<Image>();
  button->onClick.AddListener([img] { img->color = Color::Hex(0x2EBD4E); });
  Label("PressLabel", press, {0, 0}, {340, 120}, "按我 Press", 48, Color::white());
}

}  // namespace sprout::sdltest
