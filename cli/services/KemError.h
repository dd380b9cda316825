// The model's process-wide last-error value: 0 at start, written by
// setLastError, read and reset by takeLastError. Bits 16-23 give the group
// (1 = firmware status), bits 0-15 the code.
#ifndef QOV_CLI_SERVICES_KEMERROR_H
#define QOV_CLI_SERVICES_KEMERROR_H

#include <cstdint>

class KemError {
public:
    static void setLastError(std::int32_t value);
    // Answers the value and resets it to 0.
    [[nodiscard]] static std::int32_t takeLastError();
    // Bytes of each of the two firmware-status text tables (142 rows of a
    // u32 status and a text pointer on the 32-bit platform).
    static constexpr std::uint32_t getErrorTableSize() { return 1136; }
};

#endif
