/*
 * Makes row ids as lowercase hex from the system's random bytes, and checks that a text has that
 * same form.
 */
#include "store/Uid.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace sprout {

namespace {
bool FillRandom(unsigned char* out, size_t n) {
  // getentropy is getrandom on Linux and the page's crypto source in the browser.
  if (n <= 256 && ::getentropy(out, n) == 0) return true;
  size_t done = 0;
  int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A short read is kept and the rest asked for; end of file or a real error leaves done below n,
  // which reports failure.
  while (done < n) {
    ssize_t got = ::read(fd, out + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += (size_t)got;
  }
  ::close(fd);
  return done == n;
}
}  // namespace

std::string NewUid() {
  unsigned char bytes[kUidLength / 2];
  if (!FillRandom(bytes, sizeof bytes)) throw std::runtime_error("no random source for row ids");
  static const char kHex[] = "0123456789abcdef";
  std::string out(kUidLength, '0');
  // The high half of each byte goes first: 0xa7 becomes "a7".
  for (size_t i = 0; i < sizeof bytes; ++i) {
    out[2 * i] = kHex[bytes[i] >> 4];
    out[2 * i + 1] = kHex[bytes[i] & 15];
  }
  return out;
}

bool IsUid(std::string_view t) {
  if (t.size() != kUidLength) return false;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace sprout
