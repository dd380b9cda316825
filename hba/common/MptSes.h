// SES enclosures behind an adapter, shared by the IR and IT libraries:
// diagnostic pages read and written through the library's SCSI requests
// (RECEIVE DIAGNOSTIC RESULTS, SEND DIAGNOSTIC), the configuration, element
// status and threshold records of the ENCL commands, the enclosure
// shutdown and the enclosure list of CTRL/5. Each library hands in its
// drive cache, drive list and page requests.
#ifndef HBA_COMMON_MPT_SES_H
#define HBA_COMMON_MPT_SES_H

#include <stdint.h>

#include <vector>

#include "ambrisol/AbEnclTopoRecords.h"
#include "cli/services/ResultFunction.h"
#include "hba/common/MptDcmd.h"
#include "hba/common/MptTransport.h"
#include "qdx/QdxEnclosure.h"
#include "qdx/QdxPdRecords.h"

namespace hba {

inline constexpr uint32_t kMptSesPageBuffer = 2048;
inline constexpr uint32_t kMptMaxEnclosures = 32;
inline constexpr uint32_t kMptPdListSize = 6152;
inline constexpr uint32_t kMptErrNoSuchDevice = AB_ERR_NO_SUCH_DEVICE;

// What the SES code needs of a device's drive-cache record.
struct SesDevice {
  uint16_t deviceId;
  uint16_t enclDeviceId;
  uint16_t targetId;
  uint16_t devHandle;
  uint16_t enclIndex;
  uint8_t enclosureManagement;  // 0 none, 1 SES, 2 IOC SGPIO
  // Not 0 when the enclosure page that gives the management could not be
  // read: that read's status (the management is then not known).
  uint32_t managementUnread;
};

// One library's side of the SES code.
struct SesLib {
  const ConfigOps *ops;
  // A copy of the device's record taken under read access; false when the
  // cache does not hold it.
  ResultFunction<bool(uint32_t ctrlId, uint16_t deviceId, SesDevice *out)> device;
  // The controller's drive list as entries (CTRL/4 answer, 6152 bytes).
  ResultFunction<uint32_t(uint32_t ctrlId, std::vector<QdxPdAddress> *out)> driveList;
  // The standard INQUIRY (96 bytes) of an enclosure device without known
  // management, as the library addresses it.
  ResultFunction<bool(uint32_t ctrlId, const SesDevice &device, uint8_t out[96])> inquiry;
  uint32_t statusExPage;   // bytes of the Enclosure Status page ENCL/5 reads
  bool dumpsThresholdIn;   // the Threshold In page goes to the hex dump
  uint8_t receptacleLimit; // a connector's ReceptacleID is used only in 1..limit; 0: any
};

// Element types of SES.
inline constexpr uint8_t kSesDevice = 0x01, kSesPowerSupply = 0x02, kSesCooling = 0x03, kSesTempSensor = 0x04,
                         kSesAlarm = 0x06, kSesElectronics = 0x07, kSesArrayDevice = 0x17;

[[nodiscard]] uint32_t GetEnclosurePages(const SesLib &ses, uint32_t ctrlId, uint16_t deviceId, uint8_t pageCode, uint32_t length,
                           void *out, uint32_t *received);
[[nodiscard]] uint32_t SetEnclosurePages(const SesLib &ses, uint32_t ctrlId, uint16_t deviceId, uint32_t length, const void *page);
[[nodiscard]] uint32_t GetEnclConfig(const SesLib &ses, uint32_t ctrlId, uint16_t deviceId, AB_ENCL_CONFIG_S *config,
                       uint32_t *received);
[[nodiscard]] uint32_t SESEnclGetElemOffset(const SesLib &ses, const AB_ENCL_CONFIG_S *config, uint8_t type, uint32_t index);
[[nodiscard]] uint32_t SesElementOffset(const SesLib &ses, const AB_ENCL_CONFIG_S *config, uint32_t extent, uint8_t type,
                          uint32_t index);
// ENCL/1's record. A status page that does not hold every element its
// configuration lists leaves those entries AB_ENCL_ELEMENT_UNREAD, the rest
// read, and answers AB_ERR_BUFFER_TOO_SMALL when the page was longer than
// the bytes read, else AB_ERR_INVALID_PARAM.
[[nodiscard]] uint32_t GetEnclStatusFunc(const SesLib &ses, uint32_t ctrlId, uint16_t deviceId, uint32_t size, void *record);
// How many elements of each type (index type - 1) an extended status read
// took from the page, from element 0 on: the record's entries past them
// are AB_ENCL_ELEMENT_UNREAD because the page did not hold them. A record
// of counts alone holds none.
struct EnclStatusHeld {
  uint8_t count[sizeof(AB_ENCL_STATUS_EX_S::typeCount)];
};
[[nodiscard]] uint32_t GetEnclStatusExFunc(const SesLib &ses, uint32_t ctrlId, uint16_t deviceId, uint32_t size, void *record,
                             EnclStatusHeld *held = nullptr);
// The temperature thresholds of sensor 0 (ENCL/2).
[[nodiscard]] uint32_t SetEnclThresholds(const SesLib &ses, uint32_t ctrlId, uint16_t deviceId, const AB_ENCL_SET_ELEM_DATA_S &in);
[[nodiscard]] uint32_t ShutdownEncl(const SesLib &ses, uint32_t ctrlId, uint16_t deviceId);
// The first read an enclosure of the list lacks: its status (0 when
// there is none) and which read it was (an AB_FAILED_READ).
struct EnclListUnread {
  uint32_t status;
  uint8_t read;
};
// An enclosure whose management is not known is listed whole but for its
// type, kQdxEnclTypeUnread; with `unread`, one whose configuration or status
// page cannot be read is listed whole but for the values resting on it
// (marked in its `unread`). The first such read goes to *unread, the list
// answering 0. Without `unread` a page that cannot be read fails the list.
[[nodiscard]] uint32_t GetEnclListFunc(const SesLib &ses, uint32_t ctrlId, QdxEnclList *list,
                                       EnclListUnread *unread = nullptr);
// CTRL/5 into the caller's buffer, for a known controller: the list is
// whole with an enclosure's unread values marked, and the request answers
// the first read it lacks (AB_NoteFailedRead), whose entries' marks tell.
[[nodiscard]] uint32_t GetEnclListInto(const SesLib &ses, AB_LIB_CMD_PARAM_S *rec);
// ENCL/5 into the caller's buffer (a buffer shorter than the record's
// head gets as much of the size and counts as it holds); the data size
// becomes the record's size.
[[nodiscard]] uint32_t GetEnclStatusExInto(const SesLib &ses, AB_LIB_CMD_PARAM_S *rec);

}  // namespace hba

#endif
