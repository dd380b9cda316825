// Firmware requests that the IR and IT libraries share: the image upload
// in chunks of the library's size.
#ifndef HBA_COMMON_MPT_FLASH_H
#define HBA_COMMON_MPT_FLASH_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "cli/services/ResultFunction.h"
#include "hba/common/MptTransport.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2FirmwareImage.h"

namespace hba {

inline constexpr uint32_t kMptLogFlash = 0x10000;
inline constexpr uint32_t kMptErrImageAbsent = 0x8128;

// `size` bytes of the image of `type` from `offset` into `buffer`, chunk by
// chunk; `actual` gets the image's size. A buffer smaller than the image
// the adapter refuses gives 0x800C with the size in `actual`.
[[nodiscard]] uint32_t UploadImage(const MptLib &lib, uint32_t ctrlId, uint8_t type, void *buffer, uint32_t size, uint32_t offset,
                     uint32_t *actual, uint32_t chunkSize);

// A firmware header's signature: the standard signature words, or a
// Signature0 that shares at most bit 0 with 0xA5155AFF.
bool FwHeaderSignatureOk(const MPI2_FW_IMAGE_HEADER &h);

// The extended image of `wanted` type in a firmware image of `length`
// bytes whose firmware header lies at `headerAt`; extended-header offsets
// count from that header. An NVDATA image must carry the vendor and device
// id of `ioc`; its revision byte must equal the controller's, or, with
// `highestRevision`, 0xFF never matches and a non-zero highest-revision
// byte allows every revision up to it. *header null when none; every
// offset and size is checked against `length`.
void FindExtendedImage(const MptLib &lib, const uint8_t *image, uint32_t length, uint32_t headerAt, uint8_t wanted,
                       const Mpi2IocPage0 &ioc, bool highestRevision, const uint8_t **header, uint32_t *size);

inline constexpr uint32_t kMptErrToolboxFlags = 0x8146;
inline constexpr uint32_t kMptCleanPersistent = 0x04000000;
inline constexpr uint32_t kMptCleanOther = 0x20000000;

// The toolbox clean of a flash region; only the persistent-configuration
// (0x04000000) and the other (0x20000000) flags are sent, any other is
// refused with 0x8146 before a request.
[[nodiscard]] uint32_t UseToolBoxToClean(const MptLib &lib, uint32_t ctrlId, uint32_t flags);

inline constexpr uint32_t kMptDownloadChunk = 0x4000;
inline constexpr uint32_t kMptErrFwNvdata = 0x810B;
inline constexpr uint32_t kMptErrFwDowngrade = 0x8113;

// `size` bytes of an image of `type` into the adapter's flash from
// `offset`, in chunks of 0x4000 bytes, the last one marked; `timeout` in
// seconds (0: the transport's minimum), with a sense buffer of
// `senseBytes`. The first failing chunk ends the download.
[[nodiscard]] uint32_t doFwDownload(const MptLib &lib, uint32_t ctrlId, uint8_t type, const uint8_t *image, int32_t size,
                      uint32_t offset, uint32_t timeout, uint32_t senseBytes);

// The version rules of a normal firmware download between the running
// firmware's header and the new one's: no older FWVersion Major (0x8113),
// with equal Majors no older NVDATAVersion Major (0x810B).
[[nodiscard]] uint32_t FirmwareVersionRule(const MptLib &lib, const MPI2_FW_IMAGE_HEADER &now, const MPI2_FW_IMAGE_HEADER &next);

// What a library's CTRL/44 differs in.
struct MptCtrlImageDef {
  uint32_t chunkSize;
  ResultFunction<bool(uint8_t type)> accepted;
  ResultFunction<uint32_t(uint32_t ctrlId, const uint8_t *image, uint32_t length, const uint8_t **header,
                          uint32_t *size, uint8_t wanted)> findExtended;
};

// CTRL/44: the image of the type in parameter byte 4 into the caller's
// buffer (type 3: the controller's NVDATA image out of the firmware).
[[nodiscard]] uint32_t UploadCtrlImage(const MptLib &lib, AB_LIB_CMD_PARAM_S *rec, const MptCtrlImageDef &def);

}  // namespace hba

#endif
