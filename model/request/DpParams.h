// Request parameters: one exchange with a controller, built by the caller
// on its stack, stamped and routed by Controller::execute, carried by a
// data provider. The caller owns the data buffer; a request never copies or
// frees it.
#pragma once

#include <cstdint>

class ControllerId;
class QdxFrame;

// DpParams::getType.
enum DpRequestType : std::uint16_t {
  kDpTypeDcmd = 0,        // firmware command
  kDpTypeScsi = 1,        // SCSI pass-through
  kDpTypeDriver = 2,      // driver or library request
  kDpTypeStp = 3,         // SATA pass-through
  kDpTypeLibRecord = 4,   // library command record of the IR and IT libraries
  kDpTypeSmp = 5,         // SMP pass-through
};

// Frame command codes (byte 0 of a Qdx frame).
enum DpFrameCommand : std::uint32_t {
  kFrameLdScsi = 3,
  kFramePdScsi = 4,
  kFrameDcmd = 5,
  kFrameSmp = 7,
  kFrameStp = 8,
};

// Direction codes of the pass-through constructors and of (flags >> 3) & 3.
enum QdxDirectionCode : std::uint8_t {
  kDirNone = 0,
  kDirWrite = 1,   // data to the controller
  kDirRead = 2,    // data from the controller
  kDirBoth = 3,
};

class DpParams {
 public:
  explicit DpParams(void* data) : data_(data) {}
  virtual ~DpParams() = 0;
  DpParams(const DpParams&) = delete;
  DpParams& operator=(const DpParams&) = delete;

  virtual std::uint16_t getType() const = 0;

  void* getData() const { return data_; }
  void setData(void* data) { data_ = data; }
  // Null until Controller::execute stamps the request.
  ControllerId* getControllerId() const { return controllerId_; }
  void setControllerId(ControllerId* id) { controllerId_ = id; }

 private:
  void* data_;
  ControllerId* controllerId_ = nullptr;
};

// A request of the Qdx family; builds its 64-byte frame at construction.
class QdxDpParams : public DpParams {
 public:
  QdxDpParams(void* data, std::uint32_t frameCommand);
  ~QdxDpParams() override;

  virtual std::uint32_t getFrameCommand() const { return frameCommand_; }
  // Writes the whole frame from the request's fields.
  virtual void buildFrame() = 0;
  // Number of data bytes to move.
  virtual std::uint32_t getTransferLength() const = 0;
  // Bit 0 set (not for SMP), direction in bits 3-4.
  virtual std::uint16_t getFlags() const = 0;
  // Handed to the library with a firmware or driver command.
  virtual std::uint32_t getControlWord() const = 0;
  // Seconds, handed to the library with a pass-through.
  virtual std::uint32_t getTimeout() const = 0;
  // True when the request may not be sent: its length is unknown (0xFFFF)
  // and the caller gave no data size that bounds it.
  virtual bool lacksTransferSize() const { return false; }

  QdxFrame* getFrame() const { return frame_; }
  std::uint8_t getDirection() const { return static_cast<std::uint8_t>((getFlags() >> 3) & 3); }

 private:
  std::uint32_t frameCommand_;
  QdxFrame* frame_;
};

// Pass-through frames (SCSI and STP) address their device with one byte,
// while drive and enclosure ids are 16 bits: only an id that fits that byte
// can be reached. A request to any other id is refused with this status
// (the library's invalid-parameter status, which the library gives for the
// same refusal) and nothing is sent.
constexpr bool qdxFrameReaches(std::uint16_t deviceId) { return deviceId <= 0xFF; }
constexpr int kStatusTargetOutOfReach = 0x8019;
// The library's status for a request the driver did not carry (its ioctl
// failed); a request the tool sends the driver itself fails with it too.
constexpr int kStatusDriverRequestFailed = 0x8017;

// The flags word of a direction: bit 0 set, direction in bits 3-4.
constexpr std::uint16_t qdxFlagsFor(std::uint8_t direction) {
  return static_cast<std::uint16_t>(((direction & 3) << 3) | 1);
}
