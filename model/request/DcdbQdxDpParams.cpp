#include "model/request/DcdbQdxDpParams.h"

#include <cstring>

#include "model/request/QdxFrame.h"

DcdbQdxDpParams::DcdbQdxDpParams(std::uint8_t frameCommand, std::uint16_t targetId,
                                 std::uint8_t lun, std::uint8_t cdbLength,
                                 const std::uint8_t* cdb, std::uint32_t dataLength, void* data,
                                 std::uint8_t direction, std::uint8_t senseLength,
                                 void* senseBuffer, std::uint32_t timeout,
                                 std::uint32_t controlWord)
    : QdxDpParams(data, frameCommand),
      targetId_(targetId),
      lun_(lun),
      senseLength_(senseLength),
      senseBuffer_(senseBuffer),
      dataLength_(dataLength),
      flags_(qdxFlagsFor(direction)),
      cdbLength_(cdbLength > kMaxCdbLength ? kMaxCdbLength : cdbLength),
      timeout_(timeout),
      controlWord_(controlWord) {
  if (cdb != nullptr) std::memcpy(cdb_, cdb, cdbLength_);
  buildFrame();
}

void DcdbQdxDpParams::buildFrame() {
  QdxFrame* frame = getFrame();
  if (frame == nullptr) return;
  frame->setU8(0, static_cast<std::uint8_t>(getFrameCommand()));
  frame->setU8(1, senseLength_);
  frame->setU8(2, 0xFF);
  frame->setU8(3, 0);
  frame->setU8(4, targetFitsFrame() ? static_cast<std::uint8_t>(targetId_) : 0);
  frame->setU8(5, lun_);
  frame->setU8(6, cdbLength_);
  frame->setU8(7, 1);
  frame->setU32(8, frame->getContext());
  frame->setU16(16, flags_);
  frame->setU16(18, 30);
  frame->setU32(20, dataLength_);
  frame->setU32(24, lowAddress(senseBuffer_));
  frame->setU32(28, 0);
  frame->setBytes(32, cdb_, cdbLength_);
  frame->setU32(48, lowAddress(getData()));
  frame->setU32(52, dataLength_);
}
