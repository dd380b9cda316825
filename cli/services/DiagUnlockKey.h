// The key and the initialisation vector of the diagnostic unlock of the
// solid-state drives and flash modules: the drive sends a challenge, the
// tool answers with it encrypted under this key (aesCbcEncrypt), chained
// from this vector. Product constants, kept only here; they are never
// printed, logged or written to a file.
#ifndef QOV_CLI_SERVICES_DIAGUNLOCKKEY_H
#define QOV_CLI_SERVICES_DIAGUNLOCKKEY_H

#include <cstdint>

inline constexpr std::uint8_t kDiagUnlockKey[16] = {0x51, 0x4F, 0x56, 0x1D, 0x7A, 0xC3, 0x28, 0x94,
                                                   0x6E, 0x05, 0xB1, 0xD8, 0x3F, 0x62, 0xE7, 0x0C};

// Drives that check an unlock answer chain from the same value.
inline constexpr std::uint8_t kUnlockCipherIv[16] = {'Q', 'O', 'V', '-', 'D', 'I', 'A', 'G',
                                                    '-', 'U', 'N', 'L', 'O', 'C', 'K', '!'};

#endif
