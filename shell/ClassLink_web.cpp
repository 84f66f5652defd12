// The browser's page has no sync yet: the corner says so rather than offering a join that cannot work.
#include "ClassLink.h"

namespace sprout {

void ResumeClassSync() {}
void StopClassSync() {}
void JoinClassServer(const std::string&, const std::string&) {}
JoinOutcome PollJoin() { return {true, false, "这里还不能加入班级 Not in the browser yet"}; }
void LeaveClass() {}
std::string JoinedClass() { return {}; }
std::string ClassSyncStatus() { return {}; }

}  // namespace sprout
