// HttpTransport for the app: the HTTP module is opened on the first call (the sync worker's
// thread, never the frame), from beside the program or else from the build folder.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <mutex>

#include "sync/HttpTransport.h"

#ifndef SPROUT_HTTP_MODULE
#define SPROUT_HTTP_MODULE ""
#endif

namespace sprout::sync {

namespace {

using Open = void (*)(const std::string* base, int timeoutSeconds, Transport* out);

std::string BesideTheProgram(const char* name) {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string exe(buf, (size_t)n);
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash + 1) + name;
}

Open Module(std::string& why) {
  static std::mutex m;
  static Open open = nullptr;
  static std::string failed;
  std::lock_guard<std::mutex> lock(m);
  if (open || !failed.empty()) return why = failed, open;
  for (const std::string& path : {BesideTheProgram("libsprout_http.so"), std::string(SPROUT_HTTP_MODULE)}) {
    if (path.empty()) continue;
    if (void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      if ((open = (Open)::dlsym(lib, "sprout_http_transport"))) return open;
      failed = "no entry in " + path;
    } else {
      failed = ::dlerror();
    }
  }
  if (failed.empty()) failed = "libsprout_http.so not found";
  // Once: every later step only finds the class offline.
  std::fprintf(stderr, "class link: no HTTP client (%s)\n", failed.c_str());
  return why = failed, nullptr;
}

}  // namespace

Transport HttpTransport(const std::string& server, int timeoutSeconds) {
  std::string why;
  Open open = Module(why);
  Transport t;
  std::string base = NormalServer(server);
  if (open) open(&base, timeoutSeconds, &t);
  // Without the module every call finds no server: the sync step counts that as offline.
  if (!t) t = [](const HttpCall&) { return HttpReply{}; };
  return t;
}

}  // namespace sprout::sync
