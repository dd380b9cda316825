#include "hba/common/MptPdList.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace hba {

void WritePdList(const std::vector<QdxPdAddress> &entries, void *buffer, uint32_t size) {
  const uint32_t whole = 32 + static_cast<uint32_t>(sizeof(QdxPdAddress) * entries.size());
  std::vector<uint8_t> list(whole, 0);
  const uint32_t count = static_cast<uint32_t>(entries.size());
  std::memcpy(&list[0], &whole, 4);
  std::memcpy(&list[4], &count, 4);
  if (count) std::memcpy(&list[offsetof(QdxPdList, addr)], entries.data(), sizeof(QdxPdAddress) * count);
  std::memcpy(buffer, list.data(), std::min(whole, size));
}

}  // namespace hba
