#pragma once
// The tablet's tie to a class server: joining with the teacher's code, and the sync that then runs
// by itself off the frame. ClassLink.cpp holds what every platform does; the transports sit in
// ClassLink_desktop.cpp / _web.cpp.
#include <string>

namespace sprout {

struct JoinOutcome {
  bool ready = false;  // the answer has come
  bool ok = false;
  std::string message;  // for the corner's status line, both languages
};

// Starts the sync when this tablet belongs to a class (at start, after joining).
void ResumeClassSync();
// Stops it (at exit, before the store closes).
void StopClassSync();
// Asks the server off the frame; PollJoin hands the answer over on the frame.
void JoinClassServer(const std::string& server, const std::string& code);
JoinOutcome PollJoin();
void LeaveClass();
// The class's name, "" when the tablet has joined none; and the last sync's outcome.
std::string JoinedClass();
std::string ClassSyncStatus();
// The tablet's device token ("" when it has joined no class), from its own file; one kept the
// old way in the results file is moved there first.
std::string ClassToken();

}  // namespace sprout
