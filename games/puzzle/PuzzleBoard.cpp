// The jigsaw: settings, the cut, pieces on the table, snapping and the frame's completion.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "Puzzle.h"

namespace sprout {

namespace {
// LoadConfig compares the saved "source" value with these two spellings, and GameComplete passes
// the same word on as the round's type, so a change here must be made there too.
const char* SourceName(PuzzleSource s) { return s == PuzzleSource::Mine ? "Mine" : "BuiltIn"; }
// LoadConfig accepts exactly these two spellings for "outline"; another value leaves the setting
// as it was.
const char* Bool(bool b) { return b ? "True" : "False"; }
const std::string kMineKey = "mine";
// The whole text must be a number: "3" passes, while "", " 3" and "3x" fail. With "3x" the 3 is
// still written to out, so callers must test the result before using it.
bool ParseNumber(const std::string& s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}
// Counted from 0, so the first picture is "builtin:0". ShowChosenPicture compares this key with
// the loaded picture's source, and uses its prefix to tell built-in pictures from one's own.
std::string BuiltInKey(int i) { return "builtin:" + std::to_string(i); }

// The toggle at a place in a row the scene built, null when the row is shorter.
Toggle* At(const std::vector<Ref<Toggle>>& row, int i) { return i >= 0 && i < (int)row.size() ? row[i].Get() : nullptr; }
}  // namespace

// A box, not a circle: each axis has its own tolerance. With a share of 0.25, a 200 x 100 piece
// may be 50 pixels off sideways but only 25 up or down; the limits themselves count as inside.
bool WithinSnap(Vector2 at, Vector2 home, Vector2 pieceSize, float share) {
  return std::fabs(at.x - home.x) <= share * pieceSize.x && std::fabs(at.y - home.y) <= share * pieceSize.y;
}

// ---------------------------------------------------------------- a piece

Vector2 PuzzlePiece::centre() const {
  Vector3 s = Camera::main()->WorldToScreenPoint(gameObject()->position());
  return {s.x, s.y};
}

namespace {
// Only x and y come from the conversion; the object's own z is put back, so moving a piece never
// changes its depth.
void SetCentre(GameObject* g, Vector2 screen) {
  Vector3 w = Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0});
  g->SetPosition({w.x, w.y, g->position().z});
}
// Limits the centre to the 1920 x 1080 screen, so a piece dragged past the border can still be
// seen and picked up again.
Vector2 OnScreen(Vector2 p) { return {std::clamp(p.x, 0.f, 1920.f), std::clamp(p.y, 0.f, 1080.f)}; }
}  // namespace

void PuzzlePiece::Show(bool inPlace) {
  if (RawImage* s = shadow.Get()) s->gameObject()->SetActive(!inPlace);
}

void PuzzlePiece::OnPointerDown(PointerEventData& e) {
  if (placed || held_) return;
  PuzzleBoard* b = board.Get();
  if (!b || !b->state.isGameStart) return;
  held_ = true;
  pointer_ = e.pointerId;
  // The point under the finger stays under it while the piece grows to full size.
  float s = std::max(gameObject()->localScale().x, 0.01f);
  grab_ = (centre() - e.position) * (1.f / s);
  gameObject()->SetAsLastSibling();
  DOScale(gameObject(), Vector3{1, 1, 1}, b->tuning.liftTime);
  SetCentre(gameObject(), OnScreen(e.position + grab_));
  PlayClip(b->liftClip);
}

void PuzzlePiece::OnDrag(PointerEventData& e) {
  if (!held_ || e.pointerId != pointer_) return;
  SetCentre(gameObject(), OnScreen(e.position + grab_));
}

void PuzzlePiece::OnPointerUp(PointerEventData& e) {
  if (!held_ || e.pointerId != pointer_) return;
  held_ = false;
  PuzzleBoard* b = board.Get();
  Vector2 at = OnScreen(e.position + grab_);
  SetCentre(gameObject(), at);
  if (!b) return;
  if (b->state.isGameStart && WithinSnap(at, home, size, b->tuning.snapShare)) {
    placed = true;
    SetCentre(gameObject(), home);
    gameObject()->SetLocalScale({1, 1, 1});
    gameObject()->SetAsFirstSibling();  // under the loose pieces
    if (auto* hit = gameObject()->GetComponent<Image>()) hit->raycastTarget = false;
    Show(true);  // flat in the frame
    b->PiecePlaced(this);
  } else {
    b->PieceDropped(this);
  }
}

// ---------------------------------------------------------------- the board

void PuzzleBoard::Awake() {
  instance = this;
  if (state.level < 1) state.level = 1;  // until the panel or the settings file says otherwise
}

// Clears instance only if it still points here, so a board that has since taken over in Awake
// keeps its place.
void PuzzleBoard::OnDestroy() {
  if (instance.Get() == this) instance = nullptr;
}

void PuzzleBoard::Start() {
  LoadConfig();
  ApplyToPanel();
  if (PuzzleFileControl* l = loader.Get()) {
    Ref<PuzzleBoard> self(this);
    l->onFileChosen.AddListener([self](std::string path) {
      if (PuzzleBoard* b = self.Get()) b->OnFileChosen(path);
    });
    l->onNothingChosen.AddListener([self] {
      if (PuzzleBoard* b = self.Get()) b->OnNothingChosen();
    });
  }
  ShowChosenPicture();
}

void PuzzleBoard::Update() { FrameTick(state, message.Get()); }

std::string PuzzleBoard::RememberedPath() const { return Application::persistentDataPath() + tuning.rememberFile; }

bool PuzzleBoard::SaveConfig() const {
  return XMLFileLoad::WriteSettingsFile(tuning.configFile, "puzzle",
                                        {{"source", SourceName(source)},
                                         {"picture", std::to_string(builtIn)},
                                         {"level", std::to_string(state.level)},
                                         {"outline", Bool(outlines)}});
}

bool PuzzleBoard::LoadConfig() {
  hasMine = Files::Exists(RememberedPath());
  auto values = XMLFileLoad::ReadSettingsFile(tuning.configFile);
  if (!values) return false;
  for (auto& [name, value] : *values) {
    int n = 0;
    if (name == "source") {
      if (value == "Mine") source = PuzzleSource::Mine;
      else if (value == "BuiltIn") source = PuzzleSource::BuiltIn;
    } else if (name == "picture" && ParseNumber(value, n) && n >= 0 && n < (int)builtIns.size()) {
      builtIn = n;
    } else if (name == "level" && ParseNumber(value, n) && n >= 1 && n <= tuning.levels()) {
      state.level = n;
    } else if (name == "outline" && (value == "True" || value == "False")) {
      outlines = value == "True";
    }
  }
  // A remembered picture that is gone leaves the built-in ones.
  if (source == PuzzleSource::Mine && !hasMine) source = PuzzleSource::BuiltIn;
  return true;
}

void PuzzleBoard::ApplyToPanel() {
  ApplySource();
  syncing_ = true;
  if (Toggle* t = At(levelToggles, state.level - 1)) t->SetIsOn(true);
  if (Toggle* t = outlineToggle.Get()) t->SetIsOn(outlines);
  syncing_ = false;
}

void PuzzleBoard::ApplySource() {
  syncing_ = true;
  if (Toggle* t = At(sourceToggles, (int)source)) t->SetIsOn(true);
  if (Toggle* t = At(builtInToggles, builtIn)) t->SetIsOn(true);
  syncing_ = false;
}

void PuzzleBoard::ReadPanel() {
  int lv = ReadCountGroup(levelGroup.Get());
  state.level = std::clamp(lv == 0 ? 1 : lv, 1, tuning.levels());
  source = ReadCountGroup(sourceGroup.Get()) == 1 ? PuzzleSource::Mine : PuzzleSource::BuiltIn;
  if (Toggle* t = outlineToggle.Get()) outlines = t->isOn();
  for (int i = 0; i < (int)builtIns.size(); ++i)
    if (Toggle* t = At(builtInToggles, i); t && t->isOn()) builtIn = i;
}

PixelImage PuzzleBoard::ComposeBuiltIn(int i) const {
  if (i < 0 || i >= (int)builtIns.size()) return {};
  const BuiltInPicture& b = builtIns[i];
  const int maxSide = tuning.maxTextureSide;
  std::optional<PixelImage> bg = Images::Decode(Files::ContentFile(b.background + ".png"), maxSide);
  if (!bg) return {};
  if (!b.card.empty())
    if (std::optional<PixelImage> card = Images::Decode(Files::ContentFile(b.card + ".png"), maxSide)) {
      float side = tuning.cardShare * bg->height;
      DrawOver(*bg, *card, (bg->width - side) / 2, (bg->height - side) / 2, side, side);
    }
  bg->source = BuiltInKey(i);
  return std::move(*bg);
}

// Brings the loader's picture in line with source and builtIn, loading only when it has to. True
// means that the wanted picture is there for MakeCut.
bool PuzzleBoard::ShowChosenPicture() {
  PuzzleFileControl* l = loader.Get();
  if (!l) return false;
  const PixelImage* shown = l->picture();
  if (source == PuzzleSource::Mine) {
    // rfind with position 0 tests just the start of the text: whatever lacks the built-in prefix
    // counts as one's own.
    if (shown && shown->source.rfind("builtin:", 0) != 0) return true;  // already one's own
    if (!hasMine) return false;
    if (l->SetPuzzleImage(RememberedPath())) {
      ShowMineThumb();
      return true;
    }
    // Unreadable now: the built-in pictures take over.
    Debug::Log("记住的图片打不开了, 换成内置图片");
    hasMine = false;
    source = PuzzleSource::BuiltIn;
    // The toggles must follow the fallback, since ReadPanel would otherwise bring Mine back.
    // Control then goes on to the built-in part below.
    ApplySource();
  }
  // The wanted picture is already loaded, so decoding and composing are skipped.
  if (shown && shown->source == BuiltInKey(builtIn)) return true;
  PixelImage pixels = ComposeBuiltIn(builtIn);
  if (pixels.empty()) {
    Debug::Log("内置图片缺失: " + std::to_string(builtIn + 1));
    return false;
  }
  return l->ShowPicture(std::move(pixels));
}

void PuzzleBoard::ChooseBuiltIn(int i) {
  if (syncing_ || i < 0 || i >= (int)builtIns.size()) return;
  builtIn = i;
  source = PuzzleSource::BuiltIn;
  ApplySource();
  ShowChosenPicture();
  SaveConfig();  // the child finds the picture chosen again, started or not
}

void PuzzleBoard::ChooseSource(PuzzleSource s) {
  if (syncing_) return;
  source = s;
  if (s == PuzzleSource::Mine && !hasMine) {
    // Nothing of one's own yet: the dialog opens; the built-in picture stays until one is chosen.
    if (PuzzleFileControl* l = loader.Get()) l->OpenFileDialog();
    return;
  }
  ShowChosenPicture();
  SaveConfig();
}

void PuzzleBoard::ShowMineThumb() {
  PuzzleFileControl* l = loader.Get();
  RawImage* thumb = mineThumb.Get();
  RawImage* shown = l ? l->image.Get() : nullptr;
  if (!thumb || !shown) return;
  thumb->texture = shown->texture;
  thumb->color = Color::white();
  if (GameObject* empty = mineEmpty.Get()) empty->SetActive(false);
  // Cover the thumbnail's box as the frame is covered: the middle of the picture at the box's
  // own shape, so nothing is squeezed.
  Vector2 box = thumb->gameObject()->sizeDelta();
  if (shown->texture && shown->texture->width > 0 && shown->texture->height > 0 && box.x > 0 && box.y > 0) {
    float w = (float)shown->texture->width, h = (float)shown->texture->height;
    float aspect = box.x / box.y;
    float cw = std::min(w, h * aspect), ch = std::min(h, w / aspect);
    thumb->uvRect = {(w - cw) / 2 / w, (h - ch) / 2 / h, cw / w, ch / h};
  }
}

void PuzzleBoard::OnNothingChosen() {
  // 我的图片 with no picture of one's own yet: back to the built-in pictures, so 开始 starts one.
  if (source != PuzzleSource::Mine || hasMine) return;
  source = PuzzleSource::BuiltIn;
  ApplySource();
  ShowChosenPicture();
}

void PuzzleBoard::OnFileChosen(const std::string& path) {
  hasMine = true;
  source = PuzzleSource::Mine;
  ShowMineThumb();
  Remember();
  ApplySource();
  SaveConfig();  // the choice is kept even if the panel is left without 开始
  Debug::Log("换了一张图片: " + path);
  // Chosen during a puzzle: the new picture replaces it at once.
  if (!PanelShown(settingsPanel.Get())) GameStart();
}

void PuzzleBoard::Remember() {
  PuzzleFileControl* l = loader.Get();
  const PixelImage* p = l ? l->picture() : nullptr;
  if (!p || p->empty()) return;
  // A bounded copy: the picture as shown, no larger than rememberSide.
  int side = std::max(p->width, p->height);
  PixelImage small;
  const PixelImage* keep = p;
  if (side > tuning.rememberSide) {
    float s = (float)tuning.rememberSide / side;
    int w = std::max(1, (int)(p->width * s)), h = std::max(1, (int)(p->height * s));
    small = CoverCrop(*p, {(float)w, (float)h}, {(float)w, (float)h}, w, h);
    keep = &small;
  }
  std::optional<std::string> bytes = Images::EncodeJpeg(*keep);
  if (!bytes) return;
  if (bytes->size() > tuning.rememberMaxBytes) {
    Debug::Log("图片太大, 没有记住: " + std::to_string(bytes->size()) + " 字节");
    return;
  }
  std::string path = RememberedPath();
  std::string dir = path.substr(0, path.find_last_of('/'));
  if (!Files::IsDirectory(dir) && !Files::CreateDirectories(dir)) {
    Debug::Log("无法创建文件夹 " + dir);
    return;
  }
  if (Files::WriteAtomic(path, *bytes)) Debug::Log("记住了这张图片");
}

bool PuzzleBoard::MakeCut() {
  PuzzleFileControl* l = loader.Get();
  const PixelImage* p = l ? l->picture() : nullptr;
  if (!p || p->empty() || l->newWidth <= 0) return false;
  if (cut_ && cut_->picture == l->pictureSerial() && cut_->level == state.level) return true;
  Vector2 side = l->baseSide;
  const CutPixels size = CutSize(side, tuning.cutScale, p->width, l->newWidth);
  const int w = size.w, h = size.h;
  PixelImage crop = CoverCrop(*p, {l->newWidth, l->newHeight}, side, w, h);
  LayOnColor(crop, tuning.paperColor);
  auto c = std::make_shared<Cut>();
  c->picture = l->pictureSerial();
  c->level = state.level;
  c->geometry = PuzzleCut::Make(w, h, GridForLevel(state.level));
  c->pieces = CutPieces(c->geometry, crop, tuning.rim, tuning.rimLight);
  // The shadow is the piece's own texture drawn dark beside it: no second copy of its pixels.
  c->shadowX = (int)std::lround(tuning.shadowOffset.x * w / side.x);
  c->shadowY = (int)std::lround(-tuning.shadowOffset.y * h / side.y);
  for (PieceImage& piece : c->pieces) {
    c->textures.push_back(Images::CreateTexture(piece.pixels));
    piece.pixels = {};  // the textures hold them now
  }
  c->outlines = Images::CreateTexture(CutOutlines(c->geometry, tuning.outlineColor, tuning.outlineWidth));
  c->whole = Images::CreateTexture(crop);
  cut_ = std::move(c);
  ++cutsMade_;
  return true;
}

void PuzzleBoard::BuildPieces() {
  GameObject* root = pieceRoot.Get();
  GameObject* fr = frame.Get();
  if (!root || !fr || !cut_) return;
  root->DestroyChildren();
  Rect r = fr->ScreenRect();
  float k = cut_->geometry.width / r.width;  // cut pixels per screen pixel
  Vector2 screenCentre{960, 540};
  for (const PieceImage& piece : cut_->pieces) {
    const PixelRect& c = piece.cell;
    const PixelRect& b = piece.bounds;
    Vector2 size{c.width() / k, c.height() / k};
    Vector2 home{r.x + (c.x0 + c.x1) / 2.f / k, r.yMax() - (c.y0 + c.y1) / 2.f / k};
    GameObject* g = GameObject::CreateUI("Piece_" + std::to_string(piece.index + 1), root, home - screenCentre, size);
    g->AddComponent<Image>(Sprite{}, Color::clear());  // takes the presses on the cell
    Vector2 offset{((b.x0 + b.x1) - (c.x0 + c.x1)) / 2.f / k, -((b.y0 + b.y1) - (c.y0 + c.y1)) / 2.f / k};
    Vector2 picSize{b.width() / k, b.height() / k};
    Vector2 grow{std::max(0, cut_->shadowX) / k, std::max(0, cut_->shadowY) / k};
    // The shadow first, so that it is drawn under the picture.
    GameObject* shade = GameObject::CreateUI("Shadow", g, offset + Vector2{grow.x, -grow.y}, picSize);
    auto* shadowRaw = shade->AddComponent<RawImage>();
    shadowRaw->raycastTarget = false;
    shadowRaw->texture = cut_->textures[piece.index];
    shadowRaw->color = tuning.shadowColor;
    GameObject* pic = GameObject::CreateUI("Picture", g, offset, picSize);
    auto* raw = pic->AddComponent<RawImage>();
    raw->raycastTarget = false;
    raw->texture = cut_->textures[piece.index];
    auto* pp = g->AddComponent<PuzzlePiece>();
    pp->index = piece.index;
    pp->home = home;
    pp->size = size;
    pp->board = this;
    pp->picture = raw;
    pp->shadow = shadowRaw;
    pp->looseSize = picSize + grow;
    pp->Show(false);
  }
}

void PuzzleBoard::Scatter() {
  std::vector<PuzzlePiece*> pieces = Pieces();
  if (pieces.empty() || tables.empty()) return;
  // The largest piece with its tabs decides the slot a piece needs.
  Vector2 need{0, 0};
  for (PuzzlePiece* p : pieces) {
    need.x = std::max(need.x, p->looseSize.x);
    need.y = std::max(need.y, p->looseSize.y);
  }
  std::vector<int> order(pieces.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = (int)i;
  for (int i = (int)order.size() - 1; i > 0; --i) std::swap(order[i], order[Random::Range(0, i + 1)]);

  // Pieces shared out over the tables; in each, the grid of slots that lets them be largest.
  int n = (int)pieces.size(), t = (int)tables.size(), next = 0;
  for (int ti = 0; ti < t; ++ti) {
    int m = n / t + (ti < n % t ? 1 : 0);
    if (m == 0) continue;
    const Rect& table = tables[ti];
    int bestCols = 1;
    float bestScale = 0;
    for (int cols = 1; cols <= m; ++cols) {
      int rows = (m + cols - 1) / cols;
      float s = std::min(table.width / cols / need.x, table.height / rows / need.y) * tuning.tableFill;
      if (s > bestScale) bestScale = s, bestCols = cols;
    }
    float scale = std::min(1.f, bestScale);
    int rows = (m + bestCols - 1) / bestCols;
    Vector2 slot{table.width / bestCols, table.height / rows};
    for (int j = 0; j < m; ++j, ++next) {
      PuzzlePiece* p = pieces[order[next]];
      int row = j / bestCols, col = j % bestCols;
      // A short last row is centred.
      int inRow = std::min(bestCols, m - row * bestCols);
      float x = table.x + (col + 0.5f + (bestCols - inRow) / 2.f) * slot.x;
      float y = table.yMax() - (row + 0.5f) * slot.y;
      x += Random::Range(-tuning.tableJitter, tuning.tableJitter) * slot.x;
      y += Random::Range(-tuning.tableJitter, tuning.tableJitter) * slot.y;
      p->tableScale = scale;
      p->placed = false;
      p->gameObject()->SetLocalScale({scale, scale, 1});
      SetCentre(p->gameObject(), {x, y});
    }
  }
}

std::vector<PuzzlePiece*> PuzzleBoard::Pieces() const {
  std::vector<PuzzlePiece*> out;
  if (GameObject* root = pieceRoot.Get())
    for (int i = 0; i < root->childCount(); ++i)
      if (auto* p = root->GetChild(i)->GetComponent<PuzzlePiece>(); p && !root->GetChild(i)->destroyed()) out.push_back(p);
  // Lifting and placing change the order of the children, so the list is sorted to give the same
  // order each time.
  std::sort(out.begin(), out.end(), [](PuzzlePiece* a, PuzzlePiece* b) { return a->index < b->index; });
  return out;
}

int PuzzleBoard::placedCount() const {
  int n = 0;
  for (PuzzlePiece* p : Pieces()) n += p->placed;
  return n;
}

void PuzzleBoard::GameStart() {
  if (CompleteUI* c = complete.Get()) {
    c->ResetCompleteUI();
    c->HideCompleteUI();
  }
  StopCoroutine("GameComplete");
  ReadPanel();
  if (source == PuzzleSource::Mine && !hasMine) {
    Debug::Log("还没有选图片");
    if (PuzzleFileControl* l = loader.Get()) l->OpenFileDialog();
    return;
  }
  if (!ShowChosenPicture() || !MakeCut()) {
    Debug::Log("没有可以拼的图片");
    return;
  }
  BuildPieces();
  Scatter();
  if (RawImage* o = outlineImage.Get()) {
    o->texture = cut_->outlines;
    o->gameObject()->SetActive(outlines);
  }
  if (RawImage* w = wholeImage.Get()) {
    w->texture = cut_->whole;
    w->color = Color(1, 1, 1, 0);
  }
  state.total = cut_->geometry.count();
  FrameStart(state, message.Get(), {.showWrong = false});
  SetPanelShown(settingsPanel.Get(), false);
  ShowMenuButtons(false);
  if (Button* p = pauseBtn.Get()) p->gameObject()->SetActive(true);
  Debug::Log("拼图开始: " + std::to_string(cut_->geometry.grid.rows) + " x " + std::to_string(cut_->geometry.grid.cols));
}

void PuzzleBoard::StartFromMenu() {
  ReadPanel();
  // Saved before the start, so the panel's choices are kept even if GameStart finds no picture.
  SaveConfig();
  GameStart();
}

void PuzzleBoard::GamePause() { FramePause(state); }

void PuzzleBoard::OpenSettings() {
  GamePause();
  SetPanelShown(settingsPanel.Get(), true);
  ShowMenuButtons(true);
}

void PuzzleBoard::ShowMenuButtons(bool paused) {
  // Paused: start again (with what the panel says now) or go on with this puzzle, side by side.
  const float apart = tuning.menuButtonsApart;
  if (Button* c = continueBtn.Get()) {
    GameObject* g = c->gameObject();
    g->SetActive(paused);
    if (paused) g->SetAnchoredPosition({apart, g->anchoredPosition().y});
  }
  if (Button* s = startBtn.Get()) {
    GameObject* g = s->gameObject();
    g->SetAnchoredPosition({paused ? -apart : 0, g->anchoredPosition().y});
  }
}

void PuzzleBoard::GameContinue() {
  FrameContinue(state);
  SetPanelShown(settingsPanel.Get(), false);
  ShowMenuButtons(false);
}

void PuzzleBoard::NextPicture() {
  if (source == PuzzleSource::Mine) {
    // A parent's own pictures come from the dialog; its answer starts the next puzzle.
    if (PuzzleFileControl* l = loader.Get()) l->OpenFileDialog();
    return;
  }
  if (builtIns.empty()) return;
  // Wraps round: with 5 pictures, 4 is followed by 0.
  builtIn = (builtIn + 1) % (int)builtIns.size();
  // GameStart reads the picture back from the toggles, so they must show the new one first.
  ApplySource();
  SaveConfig();
  GameStart();
}

void PuzzleBoard::PiecePlaced(PuzzlePiece*) {
  PlayClip(snapClip);
  PlayCheer();
  // Counted afresh from the pieces, and the check for a running routine keeps the completion from
  // starting twice.
  if (state.isGameStart && placedCount() == state.total && !IsRoutineRunning("GameComplete"))
    StartCoroutine("GameComplete", GameComplete());
}

void PuzzleBoard::PieceDropped(PuzzlePiece* piece) {
  // Away from the frame a piece lies at its table size again; over the frame it stays as it is.
  PlayDrop();
  GameObject* fr = frame.Get();
  if (!piece || !fr) return;
  if (!fr->ScreenRect().Contains(piece->centre())) DOScale(piece->gameObject(), Vector3{piece->tableScale, piece->tableScale, 1}, tuning.liftTime);
}

Routine PuzzleBoard::GameComplete() {
  if (RawImage* w = wholeImage.Get()) DOFade(w, 1, tuning.wholeFadeTime);
  co_await WaitForSeconds(tuning.completeDelay);
  Debug::Log("拼图完成");
  // A puzzle has no wrong answers: its stars are for time, two limits apart (gentle mode shows
  // every star; the frame stores the ones these limits give).
  const float d = (float)(DegreeAt(tuning.levelDegree, state.level) * state.total);
  // The whole puzzle is one answer of its size: done in time or not.
  Answered("Puzzle", std::to_string(state.total), state.gameTime < 2 * d, state.level);
  StarLimits limits = StarLimits::TwoTimes(2 * d, d);
  FrameClose(state, message.Get(), complete.Get(), limits,
             {.type = SourceName(source), .count = state.total, .switches = SwitchText({{"outline", outlines}})});
  if (Button* p = pauseBtn.Get()) p->gameObject()->SetActive(false);
}

}  // namespace sprout
