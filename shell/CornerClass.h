#pragma once
// The parents' corner's class page: the class server's address and the teacher's join code, typed
// in; then the class's name and how the last sync went.
#include "engine/Engine.h"

namespace sprout {

class ClassPanel : public Behaviour<ClassPanel> {
 public:
  Ref<GameObject> ui;
  Ref<Text> serverText, codeText, status, joined;
  Ref<Image> serverField, codeField;
  Ref<GameObject> leaveButton;

  void Show();
  void Hide();
  void Focus(int field);  // 0 the address, 1 the code
  void Join();
  void Leave();
  void Update() override;

 private:
  void Refresh();
  std::string server_, code_;
  int focus_ = 0;
};

// The corner's "Class" button and its page.
void BuildClassPanel(GameObject* canvas);

}  // namespace sprout
