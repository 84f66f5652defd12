/*
 * Runs the page where an adult types a class server's address and a join code. Two strings hold
 * what has been typed, and one focus number says which of them the keyboard feeds; the labels are
 * just copies that Refresh writes. Joining is split in two: Join hands both strings over and
 * returns, and Update polls for the outcome in later frames. BuildClassPanel has to run first, as
 * it creates the objects behind the Refs.
 */
#include "CornerClass.h"

#include "ClassLink.h"
#include "common/Results.h"
#include "common/Widgets.h"

namespace sprout {

namespace {

struct Layout {
  // Bottom left, under the children: the top row is the title and the settings.
  static constexpr Vector2 buttonPos{-790, -470}, buttonSize{260, 90};
  static constexpr Vector2 panel{1200, 660};
  static constexpr Vector2 fieldSize{760, 100};
  static constexpr float labelX = -440, fieldX = 130, serverY = 130, codeY = 0;
  static constexpr int font = 40, fieldFont = 46;
  // These limits count bytes, not characters: 12 bytes hold twelve ASCII characters but just four
  // Chinese ones of three bytes.
  static constexpr size_t maxServer = 120, maxCode = 12;
};

const Color kFocused = Color::Hex(0xE8F4FD), kIdle = Color::white();

// Typed text into a field: characters added, the last one taken back, cut to a byte budget on a
// character boundary.
void Edit(std::string& s, size_t max) {
  // Typing comes before the backspace, so a character and a backspace in the same frame cancel
  // out.
  s += Input::inputString();
  if (Input::GetKeyDown(KeyCode::Backspace) && !s.empty()) {
    // Starts at the last byte and walks back over UTF-8 continuation bytes (10xxxxxx) to the lead
    // byte. For 中, three bytes, cut goes 2, 1, 0 and the whole character goes.
    size_t cut = s.size() - 1;
    while (cut > 0 && ((unsigned char)s[cut] & 0xC0) == 0x80) --cut;
    s.resize(cut);
  }
  if (s.size() > max) {
    // s[max] is the first byte that would be dropped. With max 12, eleven letters and a three-byte
    // character make 14 bytes: s[12] is a continuation byte, so cut falls to 11 and the character
    // is dropped whole.
    size_t cut = max;
    while (cut > 0 && ((unsigned char)s[cut] & 0xC0) == 0x80) --cut;
    s.resize(cut);
  }
}

}  // namespace

void ClassPanel::Show() {
  server_ = ResultStore::Get().Setting("class_server");
  code_.clear();
  if (GameObject* p = ui.Get()) p->SetActive(true);
  if (Text* s = status.Get()) s->text = ClassSyncStatus();
  // With an address already stored, the code is what remains to be typed, so it gets the focus.
  Focus(server_.empty() ? 0 : 1);
  // Update reads typed text through Input, so text input is on while the page shows; Hide turns it
  // off again.
  Input::SetTextInput(true);
  Refresh();
}

void ClassPanel::Hide() {
  if (GameObject* p = ui.Get()) p->SetActive(false);
  Input::SetTextInput(false);
}

void ClassPanel::Focus(int field) {
  focus_ = field;
  if (Image* f = serverField.Get()) f->color = field == 0 ? kFocused : kIdle;
  if (Image* f = codeField.Get()) f->color = field == 1 ? kFocused : kIdle;
}

// Both strings are needed; with either one empty nothing is sent and the status line asks for
// them.
void ClassPanel::Join() {
  if (server_.empty() || code_.empty()) {
    if (Text* s = status.Get()) s->text = "请输入地址和加入码 Type the address and the code";
    return;
  }
  if (Text* s = status.Get()) s->text = "正在加入… Joining…";
  JoinClassServer(server_, code_);
}

void ClassPanel::Leave() {
  LeaveClass();
  if (Text* s = status.Get()) s->text = "已离开班级 Left the class";
  Refresh();
}

void ClassPanel::Refresh() {
  if (Text* t = serverText.Get()) t->text = server_;
  if (Text* t = codeText.Get()) t->text = code_;
  std::string name = JoinedClass();
  if (Text* j = joined.Get()) j->text = name.empty() ? "还没有加入班级 Not in a class" : "班级 Class: " + name;
  if (GameObject* b = leaveButton.Get()) b->SetActive(!name.empty());
}

void ClassPanel::Update() {
  // Polled before the visibility test, so a join that finishes after the page was closed still
  // updates its texts.
  JoinOutcome o = PollJoin();
  if (o.ready) {
    if (Text* s = status.Get()) s->text = o.message;
    // A failed join keeps the code, so it can be corrected instead of typed again.
    if (o.ok) code_.clear();
    Refresh();
  }
  GameObject* p = ui.Get();
  if (!p || !p->activeInHierarchy()) return;
  // A copy to compare with after Edit, so the labels are rewritten just in frames where the text
  // changed.
  std::string before = focus_ == 0 ? server_ : code_;
  if (focus_ == 0) Edit(server_, Layout::maxServer);
  else Edit(code_, Layout::maxCode);
  if ((focus_ == 0 ? server_ : code_) != before) Refresh();
  if (Input::GetKeyDown(KeyCode::Return)) {
    if (focus_ == 0) Focus(1);
    else Join();
  }
}

void BuildClassPanel(GameObject* canvas) {
  auto* m = canvas->AddComponent<ClassPanel>();
  // The button callbacks hold a Ref and test it, so they do nothing once the panel is gone.
  Ref<ClassPanel> self = m;
  MakeButton(canvas, "ClassButton", "班级 Class", Layout::buttonPos, Layout::buttonSize, palette::blue, [self] {
    if (ClassPanel* c = self.Get()) c->Show();
  });
  GameObject* ui = MakeBackdrop(canvas, "ClassUI");
  GameObject* box = MakePanel(ui, "Content", {0, 0}, Layout::panel);
  MakeBoldLabel(box, "Prompt", "加入班级 Join a class", {0, 260}, {1000, 70}, 48, palette::greenText);
  auto field = [&](const char* name, const char* label, float y, int index, Ref<Text>& text, Ref<Image>& image) {
    MakeLabel(box, std::string(name) + "Label", label, {Layout::labelX, y}, {260, 90}, Layout::font, palette::ink,
              TextAnchor::MiddleRight);
    GameObject* f = MakePanel(box, name, {Layout::fieldX, y}, Layout::fieldSize, kIdle);
    // Focus tints this image to show which field is being typed into.
    image = f->GetComponent<Image>();
    text = MakeLabel(f, "Text", "", {0, 0}, {Layout::fieldSize.x - 40, Layout::fieldSize.y}, Layout::fieldFont, palette::ink,
                     TextAnchor::MiddleLeft)
               ->GetComponent<Text>();
    // The whole field takes the finger: a tap there types into it.
    MakeButton(f, "Tap", "", {0, 0}, Layout::fieldSize, Color::clear(), [self, index] {
      if (ClassPanel* c = self.Get()) c->Focus(index);
    });
  };
  field("Server", "服务器 Server", Layout::serverY, 0, m->serverText, m->serverField);
  field("Code", "加入码 Code", Layout::codeY, 1, m->codeText, m->codeField);
  m->joined = MakeLabel(box, "Joined", "", {0, -110}, {1100, 60}, Layout::font, palette::blueText)->GetComponent<Text>();
  m->status = MakeLabel(box, "Status", "", {0, -170}, {1100, 50}, 32, palette::ink)->GetComponent<Text>();
  MakeButton(box, "JoinButton", "加入 Join", {-330, -260}, {280, 100}, palette::green, [self] {
    if (ClassPanel* c = self.Get()) c->Join();
  });
  Button* leave = MakeButton(box, "LeaveButton", "离开 Leave", {0, -260}, {280, 100}, palette::orange, [self] {
    if (ClassPanel* c = self.Get()) c->Leave();
  });
  m->leaveButton = leave->gameObject();
  MakeButton(box, "CloseButton", "关闭 Close", {330, -260}, {280, 100}, palette::red, [self] {
    if (ClassPanel* c = self.Get()) c->Hide();
  });
  ui->SetActive(false);
  m->ui = ui;
}

}  // namespace sprout
