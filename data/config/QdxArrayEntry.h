// Writing the array entries of a configuration record in either layout:
// the standard one (8-byte member rows, an 8-bit drive count) and the
// extended one (16-byte member rows, a 16-bit drive count).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cli/services/ArrayList.h"
#include "model/element/PhysicalDevice.h"

namespace qdxarray {

// One member row of an array entry.
inline void putRow(std::uint8_t* entry, bool extended, std::size_t row, std::uint16_t deviceId,
                   std::uint16_t sequence, std::uint16_t state) {
  std::uint8_t* at = entry + 32 + row * (extended ? 16 : 8);
  std::memcpy(at, &deviceId, 2);
  std::memcpy(at + 2, &sequence, 2);
  std::memcpy(at + 4, &state, 2);
}

// The header of an array entry: its size, drive count and reference.
inline void putHeader(std::uint8_t* entry, bool extended, std::uint64_t size, std::uint16_t drives,
                      std::uint16_t ref) {
  std::memcpy(entry, &size, 8);
  if (extended) {
    std::memcpy(entry + 8, &drives, 2);
    std::memcpy(entry + 12, &ref, 2);
  } else {
    entry[8] = static_cast<std::uint8_t>(drives);
    std::memcpy(entry + 10, &ref, 2);
  }
}

// The header and the member rows of a new array of those drives, every one
// in that state: 0, or the status of a drive whose ids could not be read.
[[nodiscard]] inline int putNewArray(std::uint8_t* entry, bool extended, std::uint64_t size, std::uint16_t ref,
                       ArrayList<PhysicalDevice*>* drives, std::uint16_t state) {
  putHeader(entry, extended, size, drives->getCount(), ref);
  for (std::uint16_t d = 0; d < drives->getCount(); ++d) {
    std::uint16_t deviceId = 0, sequence = 0;
    int status = drives->get(d)->getDeviceId(&deviceId);
    if (status == 0) status = drives->get(d)->getSequenceNumber(&sequence);
    if (status != 0) return status;
    putRow(entry, extended, d, deviceId, sequence, state);
  }
  return 0;
}

}  // namespace qdxarray
