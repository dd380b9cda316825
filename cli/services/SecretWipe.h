// Clearing of memory that held key material or a typed secret, in a way the
// compiler may not drop as a dead store.
#ifndef QOV_CLI_SERVICES_SECRETWIPE_H
#define QOV_CLI_SERVICES_SECRETWIPE_H

#include <cstddef>
#include <string>

inline void wipe(void* data, std::size_t size) {
  if (data == nullptr) return;
  volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
}

// The whole of the string's storage, also what an earlier, longer value
// left beyond its present length; the string is empty afterwards.
inline void wipe(std::string& text) {
  wipe(text.data(), text.capacity());
  text.clear();
}

#endif
