#pragma once
// The picture loader ("WriteGame"): a picture chosen in the file dialog is shown half
// transparent in a frame, and the child traces it with a finger or the mouse.
#include <string>
#include <vector>

#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

// Publishes itself and outlives scene changes; one only, however often the scene is entered.
class PuzzleGameManager : public Behaviour<PuzzleGameManager> {
 public:
  inline static Ref<PuzzleGameManager> instance;
  void Awake() override;
};

// The scene's settings reader; the loader has no settings.
class PuzzleSetUp : public Behaviour<PuzzleSetUp> {};

// Opens the file dialog (space key or the open button) and shows the chosen picture so that
// it covers the frame.
class PuzzleFileControl : public Behaviour<PuzzleFileControl> {
 public:
  Ref<RawImage> image;      // the picture in the frame
  Vector2 baseSide{0, 0};   // the frame size in screen pixels
  float newWidth = 0, newHeight = 0;
  // Larger pictures are scaled down on load so that their texture fits a tablet's limits.
  int maxTextureSide = 2048;
  Event<> onPictureShown;   // after a picture has replaced the last one

  void Update() override;
  // Opens the dialog unless one is already waiting for an answer.
  void OpenFileDialog();
  // False when the file cannot be read or decoded; the frame then keeps its picture.
  bool SetPuzzleImage(const std::string& _path);
  void SetImageScaleResize(const Texture& texture);
  bool dialogOpen() const { return dialogOpen_; }

 private:
  bool dialogOpen_ = false;
};

// The drawing layer over the frame: strokes follow the pointer, kept inside the layer.
class TraceBoard : public Behaviour<TraceBoard> {
 public:
  Ref<GameObject> strokeRoot;    // strokes are its children, oldest first
  Color inkColor = Color::Hex(0xE8505B);
  float inkWidth = 16;           // screen pixels
  float minSpacing = 6;          // a point closer than this to the last one is skipped
  int maxPointsPerStroke = 1500; // a longer stroke goes on as a new one
  int maxStrokes = 300;          // beyond this the oldest stroke is dropped
  int sortingOrder = 5;

  bool HandlesPointer() const override { return true; }
  bool HandlesDrag() const override { return true; }
  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override { Extend(e); }
  void OnDrag(PointerEventData& e) override { Extend(e); }
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override { EndStroke(); }

  void Clear();
  void SetInkColor(Color c) { inkColor = c; }
  int strokeCount() const;
  bool drawing() const { return static_cast<bool>(current_); }
  // The stroke lines, oldest first.
  std::vector<LineRenderer*> Strokes() const;

 private:
  void BeginStroke(Vector2 screen);
  void AddPoint(Vector2 screen, bool force);
  void Extend(PointerEventData& e);
  void EndStroke();
  Vector2 Clamp(Vector2 screen) const;
  Ref<LineRenderer> current_;
  int pointer_ = 0;
  Vector2 last_{};
};

// The scene's builder and the game's registration record.
void BuildWriteScene();
extern const GameRecord kWriteRecord;

}  // namespace sprout
