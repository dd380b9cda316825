#include "ombrix/mgmt/core/CmlDriveOps.h"

#include "ombrix/mgmt/arvo/CmlArvoConfig.h"
#include "ombrix/mgmt/arvo/CmlArvoUnits.h"
#include "ombrix/mgmt/besk/CmlBeskCreate.h"
#include "ombrix/mgmt/besk/CmlBeskDrive.h"
#include "ombrix/mgmt/besk/CmlBeskDriver.h"
#include "ombrix/mgmt/besk/CmlBeskPassThrough.h"
#include "ombrix/mgmt/besk/CmlBeskPorts.h"
#include "ombrix/mgmt/besk/CmlBeskUnitParams.h"
#include "ombrix/mgmt/core/CmlDispatch.h"
#include "ombrix/mgmt/core/CmlFrame.h"

namespace {

constexpr uint32_t kApiAtaCommand = 83;
constexpr uint32_t kApiAtaSmartFeature = 84;
constexpr uint32_t kApiScsiCommand = 123;

// For rules that serve the Besk generations only.
template <class Besk>
[[nodiscard]] int dispatch(CmlAddress a, const CmlRule &rule, Besk &&besk) {
  return CmlCoreRoute(a, rule) == CmlRoute::kBesk ? besk() : -1;
}

// The same with the older family's back end for generation 3.
template <class Besk, class Arvo>
[[nodiscard]] int dispatch(CmlAddress a, const CmlRule &rule, Besk &&besk, Arvo &&arvo) {
  switch (CmlCoreRoute(a, rule)) {
    case CmlRoute::kBesk: return besk();
    case CmlRoute::kArvo: return arvo();
    default: return -1;
  }
}

}  // namespace

[[nodiscard]] int CmlCoreGetDriveList(CmlApiContext *, CmlAddress c, CmlAddressList128 *o) {
  return dispatch(c, kCmlRuleR1, [&] { return CmlBeskGetDriveList(&gCmlBesk1, c, o); }, [&] { return CmlArvoGetDriveList(&gCmlArvo, c, o); });
}
[[nodiscard]] int CmlCoreGetPortStatus(CmlApiContext *, CmlAddress d, uint8_t *o) {
  return dispatch(d, kCmlRuleR1, [&] { return CmlBeskGetPortStatus(&gCmlBesk1, d, o); }, [&] { return CmlArvoGetPortStatus(&gCmlArvo, d, o); });
}
[[nodiscard]] int CmlCoreGetPortStatusList(CmlApiContext *, CmlAddressList128 list, uint8_t *o, uint32_t) {
  return dispatch(list.entry[0], kCmlRuleR2, [&] { return CmlBeskGetDriveStatusList(&gCmlBesk1, list, o); });
}
[[nodiscard]] int CmlCoreGetDriveFlags(CmlApiContext *, CmlAddress d, uint8_t *o) {
  return dispatch(d, kCmlRuleR3, [&] { return CmlBeskGetDriveFlags(&gCmlBesk1, d, o); });
}
[[nodiscard]] int CmlCoreGetDriveModel(CmlApiContext *, CmlAddress d, char *o) {
  return dispatch(d, kCmlRuleR1, [&] { return CmlBeskGetDriveModel(&gCmlBesk1, d, o); }, [&] { return CmlArvoGetDriveModel(&gCmlArvo, d, o); });
}
[[nodiscard]] int CmlCoreGetDriveSerialNumber(CmlApiContext *, CmlAddress d, char *o) {
  return dispatch(d, kCmlRuleR1, [&] { return CmlBeskGetDriveSerialNumber(&gCmlBesk1, d, o); }, [&] { return CmlArvoGetDriveSerialNumber(&gCmlArvo, d, o); });
}
[[nodiscard]] int CmlCoreGetDriveFirmwareVersion(CmlApiContext *, CmlAddress d, char *o) {
  return dispatch(d, kCmlRuleR1, [&] { return CmlBeskGetDriveFirmwareVersion(&gCmlBesk1, d, o); }, [&] { return CmlArvoGetDriveFirmwareVersion(&gCmlArvo, d, o); });
}
[[nodiscard]] int CmlCoreGetDriveCapacity(CmlApiContext *, CmlAddress d, uint64_t *o) {
  return dispatch(d, kCmlRuleR1, [&] { return CmlBeskGetDriveCapacity(&gCmlBesk1, d, o); }, [&] { return CmlArvoGetDriveCapacity(&gCmlArvo, d, o); });
}
[[nodiscard]] int CmlCoreGetDriveIdentifyData(CmlApiContext *, CmlAddress d, uint8_t *o) {
  return dispatch(d, kCmlRuleR1, [&] { return CmlBeskGetDriveIdentifyData(&gCmlBesk1, d, o); }, [&] { return CmlArvoGetDriveIdentifyData(&gCmlArvo, d, o); });
}
[[nodiscard]] int CmlCoreGetDriveSmartData(CmlApiContext *, CmlAddress d, uint8_t *o) {
  return dispatch(d, kCmlRuleR1, [&] { return CmlBeskGetDriveSmartData(&gCmlBesk1, d, o); }, [&] { return CmlArvoGetDriveSmartData(&gCmlArvo, d, o); });
}
[[nodiscard]] int CmlCoreAddDrive(CmlApiContext *, CmlAddress p, CmlAddress *o) {
  return dispatch(p, kCmlRuleR1, [&] { return CmlBeskAddDrive(&gCmlBesk1, p, o); }, [&] { return CmlArvoAddDrive(&gCmlArvo, p, o); });
}
[[nodiscard]] int CmlCoreRemoveDrive(CmlApiContext *, CmlAddress d) {
  return dispatch(d, kCmlRuleR1, [&] { return CmlBeskRemoveDrive(&gCmlBesk1, d); }, [&] { return CmlArvoRemoveDrive(&gCmlArvo, d); });
}

int CmlGetDriveList(CmlAddress c, CmlAddressList128 *o) { return CmlCoreGetDriveList(&gCmlApi, c, o); }
int CmlGetPortStatus(CmlAddress d, uint8_t *o) { return CmlCoreGetPortStatus(&gCmlApi, d, o); }
[[nodiscard]] int CmlGetPortStatusList(CmlAddressList128 list, uint8_t *o, uint32_t size) {
  if (!o || size < list.count) {
    CmlRecordApiError(kCmlApiBadArgument);
    return -1;
  }
  return CmlCoreGetPortStatusList(&gCmlApi, list, o, size);
}
int CmlGetDriveFlags(CmlAddress d, uint8_t *o) { return CmlCoreGetDriveFlags(&gCmlApi, d, o); }
int CmlGetDriveModel(CmlAddress d, char *o) { return CmlCoreGetDriveModel(&gCmlApi, d, o); }
int CmlGetDriveSerialNumber(CmlAddress d, char *o) { return CmlCoreGetDriveSerialNumber(&gCmlApi, d, o); }
int CmlGetDriveFirmwareVersion(CmlAddress d, char *o) { return CmlCoreGetDriveFirmwareVersion(&gCmlApi, d, o); }
int CmlGetDriveCapacity(CmlAddress d, uint64_t *o) { return CmlCoreGetDriveCapacity(&gCmlApi, d, o); }
int CmlGetDriveIdentifyData(CmlAddress d, uint8_t *o) { return CmlCoreGetDriveIdentifyData(&gCmlApi, d, o); }
int CmlGetDriveSmartData(CmlAddress d, uint8_t *o) { return CmlCoreGetDriveSmartData(&gCmlApi, d, o); }
int CmlAddDrive(CmlAddress p, CmlAddress *o) { return CmlCoreAddDrive(&gCmlApi, p, o); }
int CmlRemoveDrive(CmlAddress d) { return CmlCoreRemoveDrive(&gCmlApi, d); }

// ---- pass-through ----

uint16_t CmlAtaTransferOf(uint8_t command, uint16_t features) {
  switch (command) {
    case 0x00: case 0x27: case 0x37: case 0x40: case 0x42: case 0x70: case 0xE1: case 0xE3: case 0xE5:
    case 0xE7: case 0xEA: case 0xF5: case 0xF8:
      return kCmlAtaNoData;
    case 0x25: case 0x2A: case 0xC8:
      return kCmlAtaDmaIn;
    case 0x20: case 0x24: case 0x2B: case 0x2F: case 0xE4: case 0xEC:
      return kCmlAtaPioIn;
    case 0x3F: case 0xE8:
      return kCmlAtaPioOut;
    case 0xB0:
      switch (features) {
        case 0xD2: case 0xD4: case 0xD8: case 0xDA: return kCmlAtaNoData;
        case 0xD0: case 0xD1: case 0xD5: return kCmlAtaPioIn;
        case 0xD6: return kCmlAtaPioOut;
        default:
          CmlRecordApiError(kApiAtaSmartFeature);
          return 0;
      }
    default:
      CmlRecordApiError(kApiAtaCommand);
      return 0;
  }
}

[[nodiscard]] int CmlCoreSendAtaCommand(CmlApiContext *, CmlAddress d, uint8_t protocol, uint16_t transfer, uint16_t *features,
                          uint16_t *count, uint16_t *lbaLow, uint16_t *lbaMid, uint16_t *lbaHigh, uint8_t *device,
                          uint8_t *command, void *data, uint32_t capacity, uint32_t timeout) {
  return dispatch(d, kCmlRuleR1, [&] {
    const CmlAtaRegisters regs{features, count, lbaLow, lbaMid, lbaHigh, device, command};
    return CmlBeskSendAtaCommand(&gCmlBesk1, d, protocol, transfer, regs, data, capacity, timeout);
  }, [&] {
    return CmlArvoSendAtaCommand(&gCmlArvo, d, protocol, transfer, features, count, lbaLow, lbaMid, lbaHigh, device,
                                 command, data, capacity);
  });
}

[[nodiscard]] int CmlSendAtaCommandWithTimeout(CmlAddress d, uint8_t protocol, uint16_t *features, uint16_t *count,
                                 uint16_t *lbaLow, uint16_t *lbaMid, uint16_t *lbaHigh, uint8_t *device,
                                 uint8_t *command, void *data, uint32_t capacity, uint32_t timeout) {
  const uint16_t transfer = CmlAtaTransferOf(*command, *features);
  if (transfer == 0) return -1;
  return CmlCoreSendAtaCommand(&gCmlApi, d, protocol, transfer, features, count, lbaLow, lbaMid, lbaHigh, device,
                               command, data, capacity, timeout);
}

[[nodiscard]] int CmlSendAtaCommand(CmlAddress d, uint8_t protocol, uint16_t *features, uint16_t *count, uint16_t *lbaLow,
                      uint16_t *lbaMid, uint16_t *lbaHigh, uint8_t *device, uint8_t *command, void *data,
                      uint32_t capacity) {
  return CmlSendAtaCommandWithTimeout(d, protocol, features, count, lbaLow, lbaMid, lbaHigh, device, command, data,
                                      capacity, 0);
}

bool CmlScsiCommandAllowed(const uint8_t *cdb, int32_t cdbLength) {
  // A command named by its service action needs the byte that carries it.
  const int action = cdbLength >= 2 ? cdb[1] & 0x1F : -1;
  switch (cdb[0]) {
    case 0x00: case 0x08: case 0x12: case 0x1A: case 0x1C: case 0x25: case 0x28: case 0x2F: case 0x37: case 0x3C:
    case 0x4D: case 0x5A: case 0x88: case 0x8F: case 0xA0: case 0xA8: case 0xAF: case 0xB7:
      return true;
    case 0x9E: return action == 0x10;
    case 0xA3: return action == 0x05 || (action >= 0x0A && action <= 0x0F);
    case 0xAB: return action == 0x01;
    default: return false;
  }
}

[[nodiscard]] int CmlCoreSendDriveScsiCommand(CmlApiContext *, CmlAddress d, uint8_t unused, uint8_t direction,
                                const uint8_t *cdb, int32_t cdbLength, uint8_t *status, uint8_t *sense,
                                int32_t senseLength, void *data, int32_t dataLength, uint32_t timeout) {
  if (d.b[0] != kCmlAddrPort) {
    CmlRecordApiError(kCmlApiBadDrive);
    return -1;
  }
  if (CmlCoreRoute(d, {0x500, false, 0xD8, false}) != CmlRoute::kBesk) return -1;
  return CmlBeskScsiPassThrough(&gCmlBesk3, d, unused, direction, cdb, cdbLength, status, sense, senseLength, data,
                                dataLength, timeout);
}

[[nodiscard]] int CmlSendDriveScsiCommand(CmlAddress d, uint8_t unused, uint8_t direction, const uint8_t *cdb, int32_t cdbLength,
                            uint8_t *status, uint8_t *sense, int32_t senseLength, void *data, int32_t dataLength,
                            uint32_t timeout) {
  if (!cdb || cdbLength <= 0 || cdbLength > 256 || !(direction & 0x80) || direction > 0x83 ||
      (direction != 0x80 && (!data || dataLength <= 0))) {
    CmlRecordApiError(kCmlApiBadArgument);
    return -1;
  }
  if (!CmlScsiCommandAllowed(cdb, cdbLength)) {
    CmlRecordApiError(kApiScsiCommand);
    return -1;
  }
  return CmlCoreSendDriveScsiCommand(&gCmlApi, d, unused, direction, cdb, cdbLength, status, sense, senseLength,
                                     data, dataLength, timeout);
}

[[nodiscard]] int CmlCoreSendRawPacket(CmlApiContext *, CmlAddress c, uint8_t unused, CmlFirmwarePacket *packet, void *data,
                         uint32_t length) {
  return dispatch(c, kCmlRuleR3, [&] { return CmlBeskSendRawPacket(&gCmlBesk1, c, unused, packet, data, length); });
}

[[nodiscard]] int CmlCoreSendControllerCommand200(CmlApiContext *, CmlAddress c) {
  return dispatch(c, {0x400, false, 0, true}, [&] { return CmlBeskSendControllerCommand200(&gCmlBesk3, c); });
}

int CmlSendControllerCommand200(CmlAddress c) { return CmlCoreSendControllerCommand200(&gCmlApi, c); }

[[nodiscard]] int CmlCoreSendGeneration9Command(CmlApiContext *, CmlAddress c, uint32_t value) {
  return dispatch(c, {0x200, false, 0x5D8, false},
                  [&] { return CmlBeskSendGeneration9Command(&gCmlBesk4, c, value); });
}
