// The HTTP client as a module of its own (libsprout_http.so): it brings cpp-httplib with OpenSSL
// and brotli, milliseconds of loading and relocating that no first frame needs. The app opens it
// when it first talks to a class server (HttpTransport_late.cpp).
#include "sync/HttpTransport.h"

extern "C" __attribute__((visibility("default"))) void sprout_http_transport(const std::string* base, int timeoutSeconds,
                                                                              sprout::sync::Transport* out) {
  *out = sprout::sync::HttpClientOf(*base, timeoutSeconds);
}
