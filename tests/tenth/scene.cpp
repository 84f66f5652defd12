// The "TenthGame" scene: the star, the settings panel, the bar, pause and completion panels.
#include "Tenth.h"

namespace sprout {

namespace {

struct Layout {
  static constexpr int orderCanvas = 10;
  static constexpr Vector2 starSize{320, 320};
  static constexpr Vector2 panelPos{0, -40}, panelSize{900, 560};
  static constexpr Vector2 titlePos{0, 170}, titleSize{700, 100};
  static constexpr int titleFont = 64;
  static constexpr Vector2 startPos{0, -120};
  static constexpr TenthTuning tuning{};
};

struct TenthScene {
  GameObject* canvas = nullptr;
  TenthGameManager* manager = nullptr;
  Button* start = nullptr;
  Button* pause = nullptr;
};

// Runs before the other builders: they store their objects in s.manager and fetch the CompleteUI
// added here. It needs s.canvas itself for the message bar.
void BuildManager(TenthScene& s) {
  GameObject* obj = GameObject::Create("TenthGameManager");
  obj->AddComponent<MessageUI>()->messageUI = BuildMessageBar(s.canvas);
  obj->AddComponent<CompleteUI>();
  s.manager = obj->AddComponent<TenthGameManager>();
  s.manager->tuning = Layout::tuning;
}

void BuildStar(TenthScene& s) {
  // The handler holds a Ref and tests it on each press, so it does nothing if the manager is gone.
  Ref<TenthGameManager> m = s.manager;
  GameObject* star = GameObject::CreateUI("Star", s.canvas, {0, 0}, Layout::starSize);
  star->AddComponent<Image>(Sprite::Load("ui/star"), Color::white());
  star->AddComponent<Button>()->onClick.AddListener([m] {
    if (m) m->Touched();
  });
  // Hidden until GameStart shows it, so the star cannot be pressed while the settings panel is up.
  star->SetActive(false);
  s.manager->star = star;
}

void BuildSettingsPanel(TenthScene& s) {
  GameObject* panel = MakePanel(s.canvas, "Panel", Layout::panelPos, Layout::panelSize, palette::paper);
  SayWhenShown(panel);
  MakeBoldLabel(panel, "Title", "点一点  Tenth", Layout::titlePos, Layout::titleSize, Layout::titleFont,
                palette::orangeText);
  Ref<TenthGameManager> m = s.manager;
  // Kept in the scene struct because BuildPause hands this button on to BuildGamePause.
  s.start = MakeStartButton(panel, "StartButton", Layout::startPos, [m] {
    if (m) m->GameStart();
  });
  s.manager->settingsPanel = panel;
}

// Needs s.start, so it comes after BuildSettingsPanel. The corner button begins hidden; GameStart
// shows it and Touched hides it again.
void BuildPause(TenthScene& s) {
  s.pause = MakeCornerButton(s.canvas, "PauseButton", "ui/icon_pause", corner::topRight, corner::topRightInset,
                             palette::blue);
  s.pause->gameObject()->SetActive(false);
  s.manager->pauseButton = s.pause->gameObject();
  Ref<TenthGameManager> m = s.manager;
  BuildGamePause(s.canvas, s.pause, s.start,
                 {.pause = [m] { if (m) m->GamePause(); },
                  .resume = [m] { if (m) m->GameContinue(); },
                  .settings = [m] { if (m) m->OpenSettings(); }});
}

void BuildComplete(TenthScene& s) {
  Ref<TenthGameManager> m = s.manager;
  // Replay calls GameStart directly, so a new round begins without going back through the settings
  // panel.
  s.manager->GetComponent<CompleteUI>()->completeUI = BuildCompletePanel(s.canvas, [m] {
    if (m) m->GameStart();
  });
}

}  // namespace

// The canvas comes first, then the manager, then the parts that register with it. The pause step
// must follow the settings panel, whose start button it passes on.
void BuildTenthScene() {
  CreateContentBanks();
  MakeBackground("bg/tenth");
  TenthScene s;
  s.canvas = Canvas::Create("Canvas", Layout::orderCanvas);
  BuildManager(s);
  BuildStar(s);
  BuildSettingsPanel(s);
  MakeHomeButton(s.canvas);
  BuildPause(s);
  BuildComplete(s);
}

}  // namespace sprout
