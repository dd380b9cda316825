#include "model/request/QdxOpcodeTable.h"

#include <algorithm>
#include <cstddef>

#include "cli/services/BuildVariant.h"

namespace {

#include "model/request/QdxOpcodeRows.inc"

template <std::size_t N>
constexpr bool ascending(const QdxOpcodeRow (&rows)[N]) {
  for (std::size_t i = 1; i < N; ++i)
    if (rows[i - 1].opcode >= rows[i].opcode) return false;
  return true;
}

static_assert(ascending(kCommonRows), "common opcode rows must ascend");
static_assert(ascending(kPrivateRows), "private opcode rows must ascend");
static_assert(ascending(kDriverRows), "driver opcode rows must ascend");

template <std::size_t N>
const QdxOpcodeRow* find(const QdxOpcodeRow (&rows)[N], std::uint32_t opcode) {
  const QdxOpcodeRow* end = rows + N;
  const QdxOpcodeRow* row = std::lower_bound(
      rows, end, opcode, [](const QdxOpcodeRow& r, std::uint32_t op) { return r.opcode < op; });
  return row != end && row->opcode == opcode ? row : nullptr;
}

}  // namespace

const QdxOpcodeRow* findQdxCommonOpcode(std::uint32_t opcode) { return find(kCommonRows, opcode); }
const QdxOpcodeRow* findQdxPrivateOpcode(std::uint32_t opcode) { return find(kPrivateRows, opcode); }
const QdxOpcodeRow* findQdxDriverOpcode(std::uint32_t opcode) { return find(kDriverRows, opcode); }

std::uint32_t qdxBoundedLength(std::uint32_t tableLength, std::uint32_t dataSize) {
  if (dataSize == 0) return tableLength;
  if (tableLength == kQdxUnknownLength) return dataSize;
  return std::min(tableLength, dataSize);
}
