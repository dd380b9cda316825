// Clearing of memory that held key material or a typed secret, in a way the
// compiler may not drop as a dead store.
#ifndef QOV_CLI_SERVICES_SECRETWIPE_H
#define QOV_CLI_SERVICES_SECRETWIPE_H

#include <cstddef>
#include <cstring>
#include <string>

// One block clear, then an empty assembly statement that takes the address
// and claims to read memory: the compiler must assume the cleared bytes are
// used, so it keeps the clear, and the clear itself runs at memset's speed
// (the scanner's read buffer alone is 16 KiB).
inline void wipe(void* data, std::size_t size) {
  if (data == nullptr) return;
  std::memset(data, 0, size);
  __asm__ __volatile__("" : : "r"(data) : "memory");
}

// The whole of the string's storage, also what an earlier, longer value
// left beyond its present length; the string is empty afterwards.
inline void wipe(std::string& text) {
  wipe(text.data(), text.capacity());
  text.clear();
}

#endif
