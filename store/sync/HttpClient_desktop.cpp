/*
 * Builds a Transport over cpp-httplib that keeps one client for all its calls and turns each
 * outcome into an HttpReply.
 */
#include <httplib.h>

#include <memory>
#include <mutex>

#include "sync/HttpTransport.h"

namespace sprout::sync {

Transport HttpClientOf(const std::string& base, int timeoutSeconds) {
  struct Conn {
    // Held for the whole exchange, so a second caller also waits out the first one's timeouts.
    std::mutex m;
    std::unique_ptr<httplib::Client> client;
  };
  auto conn = std::make_shared<Conn>();
  if (!base.empty()) {
    conn->client = std::make_unique<httplib::Client>(base);
    conn->client->set_connection_timeout(timeoutSeconds, 0);
    conn->client->set_read_timeout(timeoutSeconds, 0);
    conn->client->set_write_timeout(timeoutSeconds, 0);
    conn->client->set_keep_alive(true);
  }
  return [conn](const HttpCall& call) {
    HttpReply reply;
    std::lock_guard<std::mutex> lock(conn->m);
    if (!conn->client) return reply;
    httplib::Headers h;
    if (!call.token.empty()) h.emplace("Authorization", "Bearer " + call.token);
    httplib::Result r = call.method == "GET" ? conn->client->Get(call.path.c_str(), h)
                                             : conn->client->Post(call.path.c_str(), h, call.body, "application/json");
    // A failed exchange leaves the reply as constructed; an HTTP error status is still a reply and
    // is passed on.
    if (r) {
      reply.status = r->status;
      reply.body = r->body;
    }
    return reply;
  };
}

}  // namespace sprout::sync
