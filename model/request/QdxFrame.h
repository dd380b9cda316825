// The 64-byte Qdx command frame that the controller firmware executes. The
// frame sits at a 64 KiB boundary inside its own allocation.
#pragma once

#include <cstddef>
#include <cstdint>

class QdxFrame {
 public:
  static constexpr std::size_t kSize = 64;
  static constexpr std::size_t kAlignment = 64 * 1024;
  static constexpr std::size_t kBlockSize = kAlignment + 1024;

  // Allocates the block and clears the frame; on allocation failure the
  // frame is absent (getBuffer null, setters do nothing).
  QdxFrame();
  virtual ~QdxFrame();
  QdxFrame(const QdxFrame&) = delete;
  QdxFrame& operator=(const QdxFrame&) = delete;

  // Little-endian writes; a setter writes only at an offset that is a
  // multiple of the value's width and not above 63.
  void setU8(std::uint8_t offset, std::uint8_t value);
  void setU16(std::uint8_t offset, std::uint16_t value);
  void setU32(std::uint8_t offset, std::uint32_t value);
  void setU64(std::uint8_t offset, std::uint64_t value);
  // Copies bytes from offset on, as far as the frame reaches.
  void setBytes(std::uint8_t offset, const std::uint8_t* bytes, std::size_t count);

  std::uint8_t* getBuffer() { return frame_; }
  const std::uint8_t* getBuffer() const { return frame_; }
  void clear();

  // The frame's own address as the frame carries it (its low 32 bits).
  std::uint32_t getContext() const;

 private:
  // The width is fixed for each setter, so the check and the little-endian
  // store come out as a few instructions.
  template <std::size_t Width>
  void put(std::uint8_t offset, std::uint64_t value);

  std::uint8_t* frame_ = nullptr;
  std::uint8_t* block_ = nullptr;
};

// The low 32 bits of a pointer, as frame address fields carry them.
std::uint32_t lowAddress(const void* pointer);
