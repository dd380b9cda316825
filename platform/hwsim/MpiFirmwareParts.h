// What the request handlers of the simulated MPI2 firmware share: the
// context of one request and the handler of each request group, one file
// per group (configuration and facts in MpiFirmware.cpp, RAID actions in
// MpiRaid.cpp, device requests in MpiDeviceRequests.cpp, flash and
// maintenance in MpiFlash.cpp).
#ifndef HWSIM_MPI_FIRMWARE_PARTS_H
#define HWSIM_MPI_FIRMWARE_PARTS_H

#include <cstdint>
#include <cstring>

#include "hwsim/Json.h"

#include "platform/hwsim/MpiFirmware.h"

namespace hwsim {

// One request being answered.
struct MpiCall {
  MpiCall(SimSystemState &s, SimAdapter &a, size_t index, const MpiRequest &r, MpiReply &p, nlohmann::json &e);
  SimSystemState &sys;
  SimAdapter &a;
  size_t index;
  const MpiRequest &req;
  MpiReply &rep;
  nlohmann::json &entry;
  // The journal is on: the request's fields go into `entry`.
  bool journal;

  uint8_t function() const { return req.frame.size() > 3 ? req.frame[3] : 0xFF; }
  // The request frame as T (zero beyond what the host sent).
  template <class T>
  T frameAs() const {
    T t{};
    std::memcpy(&t, req.frame.data(), std::min(req.frame.size(), sizeof t));
    return t;
  }
  // Starts a reply of `size` bytes with the request's head echoed.
  void reply(size_t size);
  template <class T>
  void replyWith(const T &r) {
    reply(sizeof r);
    std::memcpy(rep.reply.data() + 4, reinterpret_cast<const uint8_t *>(&r) + 4, sizeof r - 4);
    rep.reply[2] = static_cast<uint8_t>(sizeof r / 4);
    rep.reply[3] = function();
  }
  void iocStatus(uint16_t status);
  uint16_t status() const;
};

// The piece a firmware download or upload moves (its offset and size), as
// the adapter's generation lays the request out; false for a frame of
// neither form.
[[nodiscard]] bool mpiTransferOf(const MpiRequest &req, int generation, uint32_t *offset, uint32_t *size);

void mpiRaidAction(MpiCall &c);
void mpiScsiIo(MpiCall &c);
void mpiSmpPassthrough(MpiCall &c);
void mpiSataPassthrough(MpiCall &c);
void mpiSep(MpiCall &c);
void mpiFwDownload(MpiCall &c);
void mpiFwUpload(MpiCall &c);
void mpiToolbox(MpiCall &c);
void mpiIoUnitControl(MpiCall &c);
void mpiTaskManagement(MpiCall &c);

}  // namespace hwsim

#endif
