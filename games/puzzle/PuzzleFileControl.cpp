// Choosing a picture and fitting it to the frame.
#include "Puzzle.h"

#include <algorithm>
#include <cmath>

#include "PuzzleCut.h"

namespace sprout {

// Takes a picture from the file dialog to the frame, and builds the frame, its control and the
// open button for the scenes. The space key or the button opens the dialog; its callback passes
// the path to SetPuzzleImage, which decodes it for ShowPicture to upload, size and announce.
// BuildPictureFrame has to set the control's image and baseSide before a picture arrives, since
// showing and fitting depend on them. The manager built here outlives its scene, so a later
// scene's copy removes itself.
void PuzzleGameManager::Awake() {
  Input::SetMultiTouchEnabled(false);
  if (PuzzleGameManager* kept = instance.Get(); kept && kept != this) {
    // The one kept from an earlier visit stays; this copy from the scene layout goes.
    Destroy(gameObject());
    return;
  }
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void PuzzleFileControl::Update() {
  if (Input::GetKeyDown(KeyCode::Space)) OpenFileDialog();
}

void PuzzleFileControl::OpenFileDialog() {
  // One dialog at a time: a second press while it is open would only be refused by the platform.
  if (dialogOpen_) return;
  dialogOpen_ = true;
  Ref<PuzzleFileControl> self(this);
  FileDialog::OpenFile("打开的窗口", Application::dataPath(), {FileFilter{"Image Files", {"jpg", "jpeg"}}},
                       [self](std::optional<std::string> path) {
                         // The scene may have been left while the dialog was open.
                         PuzzleFileControl* c = self.Get();
                         if (!c) return;
                         c->dialogOpen_ = false;
                         if (!path || path->empty()) {
                           c->onNothingChosen.Invoke();
                           return;
                         }
                         c->SetPuzzleImageLater(*path);
                       });
}

bool PuzzleFileControl::SetPuzzleImage(const std::string& _path) {
  if (!image.Get()) {
    Debug::LogWarning("no picture frame to show " + _path + " in");
    return false;
  }
  // A file that cannot be read or decoded leaves the last picture in place (the decoder logs why).
  std::optional<PixelImage> pixels = Images::Decode(_path, maxTextureSide);
  return pixels && ShowPicture(std::move(*pixels));
}

void PuzzleFileControl::SetPuzzleImageLater(const std::string& _path) {
  if (!image.Get()) {
    Debug::LogWarning("no picture frame to show " + _path + " in");
    return;
  }
  // A photo can take seconds to decode: the game goes on meanwhile.
  int request = ++request_;
  ++decoding_;
  Ref<PuzzleFileControl> self(this);
  std::string path = _path;
  Images::DecodeLater(path, maxTextureSide, Images::kMaxPixels, [self, request, path](std::optional<PixelImage> pixels) {
    PuzzleFileControl* c = self.Get();
    if (!c) return;  // the scene was left meanwhile
    --c->decoding_;
    // A file that cannot be read or decoded leaves the last picture in place (logged).
    if (request != c->request_) return;
    if (pixels && c->ShowPicture(std::move(*pixels)))
      c->onFileChosen.Invoke(path);
    else
      c->onNothingChosen.Invoke();
  });
}

bool PuzzleFileControl::ShowPicture(PixelImage pixels) {
  RawImage* frame = image.Get();
  if (!frame) {
    Debug::LogWarning("no picture frame to show " + pixels.source + " in");
    return false;
  }
  const float oldWidth = newWidth, oldHeight = newHeight;
  SetImageScaleResize((float)pixels.width, (float)pixels.height);
  if (keepPixels && cutScale > 0 && newWidth > 0 && newHeight > 0 && baseSide.x > 0 && baseSide.y > 0) {
    // The frame shows only its middle, and the jigsaw cuts only that: a photo kept whole held
    // four times those pixels, twice over (its texture and the copy cut).
    CutPixels cut = CutSize(baseSide, cutScale, pixels.width, newWidth);
    if ((long long)cut.w * cut.h < (long long)pixels.width * pixels.height) {
      pixels = CoverCrop(pixels, {newWidth, newHeight}, baseSide, cut.w, cut.h);
      newWidth = baseSide.x;
      newHeight = baseSide.y;
    }
  }
  TexturePtr texture = Images::CreateTexture(pixels);
  if (!texture) {
    newWidth = oldWidth, newHeight = oldHeight;  // the last picture stays, and its size
    return false;
  }
  frame->texture = texture;
  frame->gameObject()->SetSizeDelta({newWidth, newHeight});
  frame->color = Color(1, 1, 1, 0.5f);
  if (keepPixels)
    pixels_ = std::make_shared<const PixelImage>(std::move(pixels));
  else
    pixels_.reset();
  ++serial_;
  onPictureShown.Invoke();
  return true;
}

void PuzzleFileControl::SetImageScaleResize(const Texture& texture) {
  SetImageScaleResize((float)texture.width, (float)texture.height);
}

void PuzzleFileControl::SetImageScaleResize(float W, float H) {
  if (W <= 0 || H <= 0 || baseSide.x <= 0 || baseSide.y <= 0) return;
  float L, S;
  if (W > H) {
    L = W;
    S = baseSide.x;
  } else {
    L = H;
    S = baseSide.y;
  }
  if (S > L) {
    float e = L / S;
    newWidth = W / e;
    newHeight = H / e;
  } else {
    float e = S / L;
    newWidth = e * W;
    newHeight = e * H;
  }
  if (newWidth < baseSide.x) {
    float r = newWidth / baseSide.x;
    newWidth /= r;
    newHeight /= r;
  }
  if (newHeight < baseSide.y) {
    float r = newHeight / baseSide.y;
    newWidth /= r;
    newHeight /= r;
  }
}

PictureFrame BuildPictureFrame(GameObject* canvas, Vector2 pos, Vector2 side, float rim, Color rimColor, Color paper,
                               int maxTextureSide) {
  PictureFrame pf;
  Vector2 rimSize{side.x + 2 * rim, side.y + 2 * rim};
  GameObject* rimObj = MakePanel(canvas, "FrameRim", pos, rimSize, rimColor);
  rimObj->GetComponent<Image>()->raycastTarget = false;
  pf.frame = GameObject::CreateUI("Frame", canvas, pos, side);
  pf.frame->AddComponent<Image>(Sprite{}, paper)->raycastTarget = false;
  // Cuts off what a covering picture extends past the paper.
  pf.frame->AddComponent<RectMask2D>();
  GameObject* picture = GameObject::CreateUI("Image", pf.frame, {0, 0}, side);
  pf.picture = picture->AddComponent<RawImage>();
  pf.picture->color = Color::clear();  // nothing shows until a picture is chosen
  pf.picture->raycastTarget = false;

  GameObject* controlObj = GameObject::Create("PuzzleFileControl");
  pf.control = controlObj->AddComponent<PuzzleFileControl>();
  pf.control->image = pf.picture;
  pf.control->baseSide = side;
  pf.control->maxTextureSide = maxTextureSide;
  return pf;
}

GameObject* BuildPuzzleManager() {
  GameObject* manager = GameObject::Create("PuzzleGameManager");
  manager->AddComponent<PuzzleGameManager>();
  manager->AddComponent<PuzzleSetUp>();
  return manager;
}

Button* BuildOpenButton(GameObject* canvas, PuzzleFileControl* control, Vector2 pos, float diameter, Color color) {
  Ref<PuzzleFileControl> ref(control);
  return MakeIconButton(canvas, "OpenButton", "ui/icon_folder", pos, diameter, color, [ref] {
    if (PuzzleFileControl* c = ref.Get()) c->OpenFileDialog();
  });
}

}  // namespace sprout
