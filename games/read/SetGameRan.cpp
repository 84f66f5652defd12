// The settings panel reader, the backdrop choice and the language switches' label colours.
#include "ReadGame.h"

namespace sprout {

namespace {
Image* ImageOf(const Ref<GameObject>& g) { return g ? g->GetComponent<Image>() : nullptr; }

// A picture change that keeps the part of the picture the image shows (the side backdrops
// show only their own strip of the scene backdrop).
void SetPicture(const Ref<GameObject>& g, const Sprite& s) {
  Image* img = ImageOf(g);
  if (!img) return;
  Rect uv = img->sprite.empty() ? Rect{0, 0, 1, 1} : img->sprite.uv;
  float border[4];
  for (int i = 0; i < 4; ++i) border[i] = img->sprite.border[i];
  img->sprite = s;
  if (img->type == ImageType::Simple) img->sprite.uv = uv;
  else
    for (int i = 0; i < 4; ++i) img->sprite.border[i] = border[i];
}

bool SwitchOn(const Ref<GameObject>& g) { return g && ReadSwitch(g.Get()); }

}  // namespace

void SetGameRan::SetGameBg() {
  int n = (int)std::min<size_t>(3, std::min(bgs.size(), bg_cards.size()));
  if (n <= 0) {
    Debug::Log("认读游戏: 没有背景图片");
    return;
  }
  int a = Random::Range(0, n);
  SetPicture(background, bgs[a]);
  SetPicture(LiftBG, bgs[a]);
  SetPicture(RightBG, bgs[a]);
  SetPicture(card, bg_cards[a]);
}

std::string SetGameRan::SetGameType() const { return typeGroup ? ReadTypeGroup(typeGroup.Get()) : std::string(); }

int SetGameRan::SetHideTime() const {
  int result = 0;
  if (!hideTimeGroup) return result;
  for (Toggle* t : hideTimeGroup->GetComponentsInChildren<Toggle>()) {
    if (!t->isOn()) continue;
    auto* tag = t->GetComponent<CountControlElement>();
    if (!tag) continue;
    int v = tag->value();
    // Seconds of masking for each hide-time tag; a tag beyond the table changes nothing.
    const std::vector<int>& times = CurrentReadTuning().hideTimes;
    if (v >= 1 && v <= (int)times.size()) result = times[v - 1];
  }
  return result;
}

bool SetGameRan::SetGameSeq() const { return SwitchOn(ranSeq); }
bool SetGameRan::SetShowCardFix() const { return SwitchOn(isShowCardFixGroup); }
bool SetGameRan::SetGameLangZh() const { return SwitchOn(showZh); }
bool SetGameRan::SetGameLangEn() const { return SwitchOn(showEn); }
bool SetGameRan::SetShowZhAudio() const { return SwitchOn(showZhAudio); }
bool SetGameRan::SetShowEnAudio() const { return SwitchOn(showEnAudio); }

// ---------------------------------------------------------------- SetBtnFun

void SetBtnFun::Start() {
  // The labels start in the colour of the switches' starting state.
  for (auto* g : {&showZhText, &showEnText, &showZhAudio, &showEnAudio})
    if (GameObject* o = g->Get())
      if (Toggle* t = o->GetComponent<Toggle>()) SetToggleTextColor(t->isOn(), o);
}

void SetBtnFun::SetToggleTextColor(bool isOn, GameObject* toggle) {
  GameObject* label = toggle ? toggle->Find("Label") : nullptr;
  if (Text* t = label ? label->GetComponent<Text>() : nullptr) t->color = isOn ? textActiveColor : textColor;
}

void SetBtnFun::SetShowZhTextColor(bool isOn) { SetToggleTextColor(isOn, showZhText.Get()); }
void SetBtnFun::SetShowEnTextColor(bool isOn) { SetToggleTextColor(isOn, showEnText.Get()); }
void SetBtnFun::SetShowZhAudioColor(bool isOn) { SetToggleTextColor(isOn, showZhAudio.Get()); }
void SetBtnFun::SetShowEnAudioColor(bool isOn) { SetToggleTextColor(isOn, showEnAudio.Get()); }

}  // namespace sprout
