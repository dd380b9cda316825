// AES-128 (FIPS 197) in cipher block chaining mode, encryption only: the
// cipher of the drive-diagnostic unlock, which encrypts the second half of a
// drive's challenge under the caller's unlock key.
#ifndef QOV_CLI_SERVICES_AESCBC_H
#define QOV_CLI_SERVICES_AESCBC_H

#include <cstdint>

#include "cli/services/DiagUnlockKey.h"

// Encrypts length bytes of buffer in place under the 16-byte key, chaining
// from kUnlockCipherIv. A last block shorter than 16 bytes is combined with
// the chain on its own length, padded with zeros, encrypted, and only its
// own bytes written back; nothing beyond length is touched. The expanded
// key is wiped from memory before returning.
void aesCbcEncrypt(std::uint8_t* buffer, std::uint32_t length, const std::uint8_t* key);

#endif
