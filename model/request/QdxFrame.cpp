#include "model/request/QdxFrame.h"

#include <cstring>
#include <new>

QdxFrame::QdxFrame() : block_(new (std::nothrow) std::uint8_t[kBlockSize]) {
  if (block_ == nullptr) return;
  const auto start = reinterpret_cast<std::uintptr_t>(block_);
  const std::uintptr_t skip = (kAlignment - start % kAlignment) % kAlignment;
  frame_ = block_ + skip;
  clear();
}

QdxFrame::~QdxFrame() { delete[] block_; }

template <std::size_t Width>
void QdxFrame::put(std::uint8_t offset, std::uint64_t value) {
  if (frame_ == nullptr || offset % Width != 0 || offset > kSize - 1) return;
  std::uint8_t bytes[Width];
  for (std::size_t i = 0; i < Width; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  std::memcpy(frame_ + offset, bytes, Width);
}

void QdxFrame::setU8(std::uint8_t offset, std::uint8_t value) { put<1>(offset, value); }
void QdxFrame::setU16(std::uint8_t offset, std::uint16_t value) { put<2>(offset, value); }
void QdxFrame::setU32(std::uint8_t offset, std::uint32_t value) { put<4>(offset, value); }
void QdxFrame::setU64(std::uint8_t offset, std::uint64_t value) { put<8>(offset, value); }

void QdxFrame::setBytes(std::uint8_t offset, const std::uint8_t* bytes, std::size_t count) {
  if (frame_ == nullptr || bytes == nullptr || offset >= kSize) return;
  if (count > kSize - offset) count = kSize - offset;
  std::memcpy(frame_ + offset, bytes, count);
}

void QdxFrame::clear() {
  if (frame_ != nullptr) std::memset(frame_, 0, kSize);
}

std::uint32_t QdxFrame::getContext() const { return lowAddress(frame_); }

std::uint32_t lowAddress(const void* pointer) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}
