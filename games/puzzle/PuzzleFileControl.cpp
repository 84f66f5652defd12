// Choosing a picture and fitting it to the frame.
#include "Puzzle.h"

namespace sprout {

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
                         if (!path || path->empty()) return;
                         c->SetPuzzleImage(*path);
                       });
}

bool PuzzleFileControl::SetPuzzleImage(const std::string& _path) {
  RawImage* frame = image.Get();
  if (!frame) {
    Debug::LogWarning("no picture frame to show " + _path + " in");
    return false;
  }
  // A file that cannot be read or decoded leaves the last picture in place (the loader logs why).
  TexturePtr texture = Images::LoadTexture(_path, maxTextureSide);
  if (!texture) return false;
  frame->texture = texture;
  SetImageScaleResize(*texture);
  frame->gameObject()->SetSizeDelta({newWidth, newHeight});
  frame->color = Color(1, 1, 1, 0.5f);
  onPictureShown.Invoke();
  return true;
}

void PuzzleFileControl::SetImageScaleResize(const Texture& texture) {
  float W = (float)texture.width, H = (float)texture.height;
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

}  // namespace sprout
