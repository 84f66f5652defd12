#pragma once
// The picture loader and the jigsaw ("PuzzleGame") that cuts the chosen picture into pieces.
#include <memory>
#include <string>
#include <vector>

#include "PuzzleCut.h"
#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

// Publishes itself and outlives scene changes; one only, however often the scene is entered.
class PuzzleGameManager : public Behaviour<PuzzleGameManager> {
 public:
  inline static Ref<PuzzleGameManager> instance;
  void Awake() override;
};

// On the manager's object; the loader itself has no settings.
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
  bool keepPixels = false;   // keep the decoded pixels of the picture shown (the jigsaw cuts them)
  // With keepPixels: cut pixels a screen pixel of the frame. Above 0, only the part the frame
  // shows is kept and shown, at that scale (what the jigsaw cuts, whatever the level).
  float cutScale = 0;
  Event<> onPictureShown;   // after a picture has replaced the last one
  Event<std::string> onFileChosen;  // after a picture picked in the dialog was shown
  Event<> onNothingChosen;           // the dialog was cancelled, or its file could not be shown

  void Update() override;
  // Opens the dialog unless one is already waiting for an answer.
  void OpenFileDialog();
  // False when the file cannot be read or decoded; the frame then keeps its picture.
  bool SetPuzzleImage(const std::string& _path);
  // The same without stopping the frames: the picture shown stays until the new one is decoded
  // (then onFileChosen); a later choice replaces one still decoding.
  void SetPuzzleImageLater(const std::string& _path);
  bool decoding() const { return decoding_ > 0; }
  // Shows pixels decoded elsewhere (the built-in pictures) in the same way.
  bool ShowPicture(PixelImage pixels);
  void SetImageScaleResize(const Texture& texture);
  void SetImageScaleResize(float W, float H);
  bool dialogOpen() const { return dialogOpen_; }
  // The pixels of the picture shown, while keepPixels is on; null before the first picture.
  const PixelImage* picture() const { return pixels_.get(); }
  int pictureSerial() const { return serial_; }  // grows with every picture shown

 private:
  bool dialogOpen_ = false;
  int decoding_ = 0;   // decodes started and not yet back
  int request_ = 0;    // the latest one, the only one shown
  std::shared_ptr<const PixelImage> pixels_;
  int serial_ = 0;
};

// The picture frame of both scenes: a coloured rim, the paper, and the picture ("Image") clipped
// to the paper, with the loader that fills it (the object "PuzzleFileControl").
struct PictureFrame {
  GameObject* frame = nullptr;
  RawImage* picture = nullptr;
  PuzzleFileControl* control = nullptr;
};
PictureFrame BuildPictureFrame(GameObject* canvas, Vector2 pos, Vector2 side, float rim, Color rimColor, Color paper,
                               int maxTextureSide);
// The manager that outlives the scene, with its set-up reader; a second visit's copy removes itself.
GameObject* BuildPuzzleManager();
// The round button that opens the dialog (touch screens have no space key).
Button* BuildOpenButton(GameObject* canvas, PuzzleFileControl* control, Vector2 pos, float diameter, Color color);

class PuzzleBoard;

// True when a piece dropped with its centre at `at` is close enough to its place `home` to snap:
// within share of the piece's width sideways and of its height up and down.
bool WithinSnap(Vector2 at, Vector2 home, Vector2 pieceSize, float share);

// One piece of the jigsaw on the table: follows the pointer that took it and snaps into place
// when dropped near it. Its rectangle is the piece's cell (tabs do not take presses); the picture
// is the child "Picture", over its shadow "Shadow" while loose.
class PuzzlePiece : public Carried<PuzzlePiece> {
 public:
  int index = 0;
  Vector2 home{};      // screen point of its centre in place
  Vector2 size{};      // the cell's size on screen at full scale
  float tableScale = 1;  // its scale while it lies on the table
  bool placed = false;
  Ref<PuzzleBoard> board;
  // Its picture, and while loose under it the same picture as its shadow (drawn in the
  // shadow's colour, which multiplies the picture: black takes its shape alone).
  Ref<RawImage> picture, shadow;
  Vector2 looseSize{};  // the piece with its shadow, what a place on the table must hold
  void Show(bool inPlace);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override { held_ = false; }
  Vector2 centre() const;  // screen point
  bool held() const { return held_; }

 private:
  bool held_ = false;
  int pointer_ = 0;
  Vector2 grab_{};  // from the pointer to the centre
};

enum class PuzzleSource : int { Mine = 0, BuiltIn = 1 };

// A built-in picture: a background, with a large card picture in the middle when named.
struct BuiltInPicture {
  std::string background;  // "bg/maze"
  std::string card;        // "cards/Animal/1/8", or empty
};

// How the jigsaw plays, with its defaults: the scene hands one to the board and lays out what
// shows these values (the thumbnails' card share, the buttons apart) from the same one.
struct PuzzleTuning {
  int maxTextureSide = 2048;     // a picture larger than this is scaled down on load
  float cutScale = 1.0f;         // cut pixels per screen pixel of the full-size frame
  float cardShare = 0.8f;        // a built-in card picture's height in its background
  Color paperColor = Color::Hex(0xFFF6E5);  // behind transparent pictures
  float snapShare = 0.2f;        // of a piece's width and height, to snap into place
  int rim = 2;                   // cut pixels of light rim around each piece
  float rimLight = 0.3f;
  Color outlineColor = Color(1, 1, 1, 0.85f);
  int outlineWidth = 4;
  float tableFill = 0.9f;        // share of a table slot a piece may take
  float tableJitter = 0.05f;     // random shift in a slot, share of the slot
  Color shadowColor = Color(0, 0, 0, 0.22f);
  Vector2 shadowOffset{5, -6};   // screen pixels, under a piece
  float liftTime = 0.12f;        // a piece grows to full size when taken
  float wholeFadeTime = 0.45f;
  float completeDelay = 0.5f;
  float menuButtonsApart = 100;  // start and continue side by side while paused
  // Seconds a piece, one for each level of the cut (PuzzleLevels): three stars under this, two
  // under twice this.
  std::vector<int> levelDegree{12, 10, 9, 8, 7};
  std::string configFile = "/XmlFile/PuzzleConfig.xml";
  std::string rememberFile = "/Puzzle/LastPicture.jpg";  // under the persistent folder
  int rememberSide = 1600;                 // longest side of the remembered copy
  size_t rememberMaxBytes = 4u << 20;
  int levels() const { return PuzzleLevels(); }
};

// The jigsaw of the "PuzzleGame" scene: the settings panel, the cut, the pieces on the table,
// the frame's clock and completion.
class PuzzleBoard : public Behaviour<PuzzleBoard> {
 public:
  inline static Ref<PuzzleBoard> instance;

  // Scene objects.
  Ref<PuzzleFileControl> loader;
  Ref<MessageUI> message;
  Ref<CompleteUI> complete;
  Ref<GameObject> frame;         // the frame's rectangle: the cut covers it exactly
  Ref<GameObject> pieceRoot;     // full-screen layer; pieces are its children
  Ref<RawImage> outlineImage;    // the cut lines over the guide
  Ref<RawImage> wholeImage;      // the whole picture, shown when the puzzle is done
  Ref<GameObject> settingsPanel;
  Ref<Button> startBtn, continueBtn, pauseBtn;
  Ref<GameObject> sourceGroup;   // toggles "Source_Mine", "Source_BuiltIn" with CountControlElement 1, 2
  Ref<GameObject> levelGroup;    // toggles with CountControlElement 1 to tuning.levels()
  Ref<Toggle> outlineToggle;
  std::vector<Ref<Toggle>> sourceToggles;   // in PuzzleSource order
  std::vector<Ref<Toggle>> levelToggles;    // level 1 first
  std::vector<Ref<Toggle>> builtInToggles;  // one a built-in picture, in order
  Ref<RawImage> mineThumb;       // the last picture of one's own, in the panel
  Ref<GameObject> mineEmpty;     // "还没有选" on the thumbnail until there is one

  // Scene data.
  PuzzleTuning tuning;
  std::vector<BuiltInPicture> builtIns;
  std::vector<Rect> tables;      // screen rectangles the pieces are scattered in
  AudioClip snapClip, liftClip;

  // State.
  GameFrameState state;
  PuzzleSource source = PuzzleSource::BuiltIn;
  int builtIn = 0;
  bool outlines = true;
  bool hasMine = false;  // a picture of one's own is known (chosen now or remembered)

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void GameStart();      // reads the panel, cuts if needed, scatters the pieces, starts the clock
  void GamePause();      // the clock stops (the pause panel is over the board)
  void OpenSettings();   // the settings panel over the paused puzzle, with a continue button
  void GameContinue();
  void StartFromMenu();  // the panel's start: saves the settings and starts
  void NextPicture();    // the completion panel's next: the next built-in picture, or the dialog
  void ChooseBuiltIn(int i);
  void ChooseSource(PuzzleSource s);
  void PiecePlaced(PuzzlePiece* piece);
  void PieceDropped(PuzzlePiece* piece);  // dropped away from its place
  Routine GameComplete();

  std::vector<PuzzlePiece*> Pieces() const;
  int placedCount() const;
  const PuzzleCut* cut() const { return cut_ ? &cut_->geometry : nullptr; }
  int cutsMade() const { return cutsMade_; }
  std::string RememberedPath() const;
  bool SaveConfig() const;
  bool LoadConfig();
  PixelImage ComposeBuiltIn(int i) const;
  bool ShowChosenPicture();  // the current source's picture into the frame

 private:
  struct Cut {
    int picture = -1, level = 0;
    PuzzleCut geometry;
    std::vector<PieceImage> pieces;  // pixels dropped once textures are made
    std::vector<TexturePtr> textures;          // one a piece, its shadow drawn from it
    int shadowX = 0, shadowY = 0;              // the shadow's offset in cut pixels
    TexturePtr outlines, whole;
  };
  void ReadPanel();
  void ApplyToPanel();
  void ShowMenuButtons(bool paused);  // continue beside start while a puzzle waits
  void ApplySource();  // the source and picture toggles only
  bool MakeCut();
  void BuildPieces();
  void Scatter();
  void OnFileChosen(const std::string& path);
  void OnNothingChosen();
  void ShowMineThumb();
  void Remember();
  std::shared_ptr<Cut> cut_;
  int cutsMade_ = 0;
  bool syncing_ = false;  // the board sets the panel's toggles itself
};

// The scene's builder and the game's registration record.
void BuildPuzzleScene();
extern const GameRecord kPuzzleRecord;

}  // namespace sprout
