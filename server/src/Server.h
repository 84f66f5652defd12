#pragma once
#include <functional>
#include <string>

namespace httplib {
class Server;
}

namespace sprout::server {

class Pool;

struct Config {
  std::string host = "127.0.0.1";
  int port = 8090;
  std::string pageDir;      // the teacher's page
  std::string contentDir;   // the baked content, for the children's pictures
  std::string allowOrigin;  // the Sprout web page's origin, the only one CORS answers
  bool secureCookies = true;   // only plain-http loopback development turns this off
  bool trustProxy = false;     // take the client's address from X-Real-IP (behind our nginx)
  int threads = 16;
  int codeMinutes = 60;        // how long a join code works
  int sessionHours = 12;
  int loginLimit = 10;         // tries a window, per address
  int joinLimit = 20;
  int limitWindowSeconds = 600;
};

void Routes(httplib::Server& http, Pool& pool, const Config& config, std::function<void(const std::string&)> log);

// Random bytes from the OS (libsodium), as lowercase hex.
std::string RandomHex(size_t bytes);
// A join code: 8 characters from an alphabet without look-alikes.
std::string NewJoinCode();
// Upper case, dashes and spaces removed.
std::string NormalCode(const std::string& typed);
// The key a secret is looked up by: BLAKE2b-256, in PostgreSQL's bytea text form.
std::string HashForLookup(const std::string& secret);
std::string HashPassword(const std::string& password);

}  // namespace sprout::server
