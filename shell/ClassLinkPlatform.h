#pragma once
// Between ClassLink.cpp (what every platform does alike: saving a joined class, leaving it, the
// join's messages) and the transports (ClassLink_desktop.cpp: a thread; ClassLink_web.cpp: the
// page's fetch between frames).
#include <optional>
#include <string>

#include "sync/Sync.h"

namespace sprout::classlink {

// The class this tablet syncs with, as saved at the join.
struct Joined {
  std::string server, token;
  std::string join;  // this joining's id: a step of the class before writes nothing any more
};

// A join's answer once it has come.
struct JoinAnswer {
  sync::Outcome outcome;
  sync::JoinReply reply;
  std::string server;
};

// Platform: sends the join off the frame; nothing while one is out already.
void StartJoin(const std::string& server, const sync::Join& join);
bool JoinOut();
std::optional<JoinAnswer> TakeJoinAnswer();
// Platform: the label the class's device list shows ("tablet", "browser").
const char* DeviceLabel();
// Platform: the sync for a class from now on (the one before is stopped first).
void StartSync(const Joined& joined);

}  // namespace sprout::classlink
