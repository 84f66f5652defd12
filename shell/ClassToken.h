#pragma once
// The tablet's device token, its one credential with the class server: kept out of the results
// file (which a parent exports and copies) in a file of its own beside it that only the user can
// read, and never written to a log.
#include <string>

namespace sprout::classtoken {

// The token's file for a results file: "class_token" in the same folder.
std::string PathFor(const std::string& resultsFile);
// Written whole or not at all, created 0600 (never widened afterwards), through no link.
bool Save(const std::string& path, const std::string& token);
// "" when there is none (or it is not a token: a wrong file is not sent to a server).
std::string Load(const std::string& path);
void Forget(const std::string& path);

}  // namespace sprout::classtoken
