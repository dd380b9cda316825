// SHA-256 digests: the simulated firmware keeps security keys only as
// digests, never in clear.
#ifndef HWSIM_SHA256_H
#define HWSIM_SHA256_H

#include <string>

namespace hwsim {

// The digest of `text` as 64 lower-case hexadecimal digits.
std::string sha256Hex(const std::string &text);

}  // namespace hwsim

#endif
