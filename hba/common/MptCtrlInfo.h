// The parts of the controller information record (CTRL/0) that the IR and
// IT libraries build alike: PCI identity, board name, host port address
// and serial number, the image components, temperatures, drive-mix
// support and connector receptacles.
#ifndef HBA_COMMON_MPT_CTRL_INFO_H
#define HBA_COMMON_MPT_CTRL_INFO_H

#include <stddef.h>
#include <stdint.h>

#include "cli/services/ResultFunction.h"
#include "hba/common/MptConfig.h"
#include "qdx/QdxCtrlInfo.h"

namespace hba {

// Where the pages come from: the library and its controller.
struct CtrlInfoSource {
  const MptLib &lib;
  PageSizeCache &cache;
  uint32_t ctrlId;
};

// Room for a version text "%.2d.%.2d.%.2d.%.2d" of four bytes: a byte over
// 99 keeps its three digits, up to "255.255.255.255" and the terminator.
inline constexpr size_t kMptVersionTextRoom = 16;

using ChipNameFn = ResultFunction<uint32_t(uint16_t deviceId, uint8_t revision, char *out)>;
using BiosVersionsFn = ResultFunction<uint32_t(uint32_t ctrlId, uint32_t *x86, uint32_t *efi, uint32_t *fcode)>;

// A temperature reading in degrees Celsius (units 1: Fahrenheit, clamped
// to 0..254; other units: the low byte of the reading).
uint8_t CelsiusOf(uint16_t reading, uint8_t units);

// PCI ids and chip revision from IOC page 0.
void CtrlInfoIdentity(const CtrlInfoSource &src, QdxCtrlInfo *info, ChipNameFn chipName);
// Board name (Manufacturing page 0), host port address and serial number
// (page 5); 0x8015 when a page buffer cannot be had.
[[nodiscard]] uint32_t CtrlInfoBoard(const CtrlInfoSource &src, QdxCtrlInfo *info);
// "APP", "BIOS" and "NVDATA"; the BIOS versions are read once and kept
// in `kept`.
void CtrlInfoImages(const CtrlInfoSource &src, QdxCtrlInfo *info, uint32_t (*firmwareVersion)(uint32_t, char *),
                    BiosVersionsFn biosVersions, uint32_t (&kept)[3]);
// ROC and board temperatures from IO unit page 7.
void CtrlInfoTemperatures(const CtrlInfoSource &src, QdxCtrlInfo *info);
// SAS and SATA drive-mix bits from SAS IO unit page 1.
void CtrlInfoDriveMix(const CtrlInfoSource &src, QdxCtrlInfo *info);
// Bit 5 of adapter operations byte 2 for a valid receptacle (Manufacturing
// page 7).
void CtrlInfoReceptacles(const CtrlInfoSource &src, QdxCtrlInfo *info);

// The names and versions of a controller's firmware image components, as
// texts.
struct ImageComponentTexts {
  uint32_t count = 0;
  struct {
    char name[sizeof(QdxImageComponent::name) + 1];
    char version[sizeof(QdxImageComponent::version) + 1];
  } item[8] = {};
};
// What a controller's information names (at most eight components); none
// when the record cannot be built.
ImageComponentTexts ReadImageComponentTexts(uint32_t ctrlId, uint32_t (*ctrlInfo)(uint32_t, QdxCtrlInfo *));

}  // namespace hba

#endif
