#pragma once
// The network under the sync step: httplib on the desktop (http:// or https://), the page's fetch
// in the browser. Each call blocks its caller, which is never the frame.
#include "sync/Sync.h"

namespace sprout::sync {

// `server` is the class server's address as the teacher gave it: "http://192.168.1.5:8090" or
// "https://sprout.school.example". Calls time out after `timeoutSeconds`.
Transport HttpTransport(const std::string& server, int timeoutSeconds = 10);

// The client under it, for an address already made normal (empty: every call finds no server).
Transport HttpClientOf(const std::string& base, int timeoutSeconds);

// The address with a scheme and without a trailing slash; empty when it is not one.
std::string NormalServer(const std::string& typed);

}  // namespace sprout::sync
