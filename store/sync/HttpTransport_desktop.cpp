/*
 * Normalises the typed address, then builds the linked-in client on it.
 */
#include "sync/HttpTransport.h"

namespace sprout::sync {

Transport HttpTransport(const std::string& server, int timeoutSeconds) {
  return HttpClientOf(NormalServer(server), timeoutSeconds);
}

}  // namespace sprout::sync
