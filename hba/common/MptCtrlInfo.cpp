#include "hba/common/MptCtrlInfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "ambrisol/AbLibCommand.h"
#include "mpi2/Mpi2ConfigPages.h"

namespace hba {
namespace {

constexpr uint8_t kMaxReceptacle = 8;

// A page read that frees itself.
struct Page {
  void *data = nullptr;
  uint32_t length = 0;
  uint32_t rc = AB_ERR_NO_MEMORY;
  Page(const CtrlInfoSource &src, uint8_t type, uint8_t number, uint32_t size, uint8_t ext = 0) {
    rc = ReadConfigPage(src.lib, src.cache, src.ctrlId, type, ext, number, 0, size, &data, &length);
  }
  ~Page() { std::free(data); }
  Page(const Page &) = delete;
  Page &operator=(const Page &) = delete;
  bool ok() const { return rc == AB_SUCCESS; }
  template <class T>
  const T &as() const {
    return *static_cast<const T *>(data);
  }
};

// A page the firmware does not have leaves its fields at what they are
// without it (no sensors, no drive kinds, no receptacles): it is no failed
// read.
uint32_t optionalPageStatus(uint32_t rc) { return IsInvalidPage(rc) ? AB_SUCCESS : rc; }

void versionText(uint32_t v, char *out, size_t room) {
  std::snprintf(out, room, "%.2d.%.2d.%.2d.%.2d", v >> 24 & 0xFF, v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
}

}  // namespace

uint8_t CelsiusOf(uint16_t reading, uint8_t units) {
  if (units != 1) return static_cast<uint8_t>(reading & 0xFF);
  const double c = (static_cast<double>(reading) - 32.0) / 1.8;
  const long whole = static_cast<long>(c);  // toward zero
  return static_cast<uint8_t>(std::clamp(whole, 0L, 254L));
}

void CtrlInfoIdentity(const CtrlInfoSource &src, QdxCtrlInfo *info, ChipNameFn chipName) {
  Page ioc0(src, kMpi2PageTypeIoc, 0, sizeof(Mpi2IocPage0));
  info->readStatus[kQdxReadIocPage0] = ioc0.rc;
  if (!ioc0.ok()) {
    MptLog(src.lib, kMptLogFail, "GetCtrlInfoFunc: GetIOCPage0 failed rval %d\n", ioc0.rc);
    return;
  }
  const auto &p = ioc0.as<Mpi2IocPage0>();
  info->pciVendorId = p.VendorID;
  info->pciDeviceId = p.DeviceID;
  info->pciSubVendorId = p.SubsystemVendorID;
  info->pciSubDeviceId = p.SubsystemID;
  char chip[2];
  if (chipName(p.DeviceID, p.RevisionID, chip) == AB_SUCCESS) std::memcpy(info->chipRevision, chip, 2);
}

[[nodiscard]] uint32_t CtrlInfoBoard(const CtrlInfoSource &src, QdxCtrlInfo *info) {
  Page man0(src, kMpi2PageTypeManufacturing, 0, sizeof(Mpi2ManufacturingPage0));
  if (man0.rc == AB_ERR_NO_MEMORY) {
    MptLog(src.lib, kMptLogFail, "GetCtrlInfoFunc: Memory alloc pMnfPage0 failed\n");
    return AB_ERR_NO_MEMORY;
  }
  info->readStatus[kQdxReadManPage0] = man0.rc;
  if (man0.ok()) {
    const auto &p = man0.as<Mpi2ManufacturingPage0>();
    std::memcpy(info->productName, p.BoardName, sizeof p.BoardName);
  }
  Page man5(src, kMpi2PageTypeManufacturing, 5, sizeof(Mpi2ManufacturingPage5));
  if (man5.rc == AB_ERR_NO_MEMORY) {
    MptLog(src.lib, kMptLogFail, "GetCtrlInfoFunc: Memory alloc pMnfPage5 failed\n");
    return AB_ERR_NO_MEMORY;
  }
  info->readStatus[kQdxReadManPage5] = man5.rc;
  if (man5.ok()) {
    const uint64_t sas = man5.as<Mpi2ManufacturingPage5>().Phy[0].WWID;
    info->hostPortAddr[0] = sas;
    std::snprintf(info->serialNumber, sizeof info->serialNumber, "%.8x%.8x", static_cast<uint32_t>(sas >> 32),
                  static_cast<uint32_t>(sas));
  }
  return AB_SUCCESS;
}

// A text into a field of the record, terminated and NUL-padded: readers
// take the field as a string. A version longer than its 31 characters (all
// three option-ROM versions, or both NVDATA versions) keeps what fits.
template <size_t N>
static void putText(char (&field)[N], const char *text) {
  const size_t n = strnlen(text, N - 1);
  std::memcpy(field, text, n);
  std::memset(field + n, 0, N - n);
}

static void addComponent(QdxCtrlInfo *info, uint32_t *n, const char *name, const char *version) {
  QdxImageComponent &c = info->imageComponents[*n];
  putText(c.name, name);
  putText(c.version, version);
  ++*n;
}

void CtrlInfoImages(const CtrlInfoSource &src, QdxCtrlInfo *info, uint32_t (*firmwareVersion)(uint32_t, char *),
                    BiosVersionsFn biosVersions, uint32_t (&kept)[3]) {
  uint32_t n = 0;
  char text[32] = {};
  info->readStatus[kQdxReadFirmwareVersion] = firmwareVersion(src.ctrlId, text);
  if (info->readStatus[kQdxReadFirmwareVersion] == AB_SUCCESS) {
    addComponent(info, &n, "APP ", text);
    int major = 0, minor = 0, unit = 0, dev = 0;
    std::sscanf(text, "%d.%d.%d.%d", &major, &minor, &unit, &dev);
    MptLog(src.lib, kMptLogStep, "GetCtrlInfoFunc: fwVersionMajor %d \n", major);
    MptLog(src.lib, kMptLogStep, "GetCtrlInfoFunc: fwVersionMinor %d \n", minor);
    MptLog(src.lib, kMptLogStep, "GetCtrlInfoFunc: fwVersionUnit %d \n", unit);
    MptLog(src.lib, kMptLogStep, "GetCtrlInfoFunc: fwVersionDev %d \n", dev);
  }
  bool haveBios = true;
  if (kept[0] == 0) {
    uint32_t x86 = 0, efi = 0, fcode = 0;
    info->readStatus[kQdxReadBiosVersions] = biosVersions(src.ctrlId, &x86, &efi, &fcode);
    haveBios = info->readStatus[kQdxReadBiosVersions] == AB_SUCCESS;
    if (haveBios) {
      kept[0] = x86;
      kept[1] = efi;
      kept[2] = fcode;
    }
  }
  if (haveBios) {
    const uint32_t x86 = kept[0], efi = kept[1], fcode = kept[2];
    char bios[64] = {};
    size_t at = 0;
    auto add = [&](const char *s) { at += static_cast<size_t>(std::snprintf(bios + at, sizeof bios - at, "%s", s)); };
    char part[16];
    if (x86) {
      versionText(x86, part, sizeof part);
      add(part);
    }
    if (efi || fcode) add("_");
    if (efi) {
      versionText(efi, part, sizeof part);
      add(part);
    }
    if (fcode) {
      std::snprintf(part, sizeof part, "_%08X", fcode);
      add(part);
    }
    if (x86 || efi || fcode) addComponent(info, &n, "BIOS", bios);
  }
  Page io0(src, kMpi2PageTypeIoUnit, 0, sizeof(Mpi2IoUnitPage0));
  info->readStatus[kQdxReadIoUnitPage0] = io0.rc;
  if (io0.ok()) {
    const auto &p = io0.as<Mpi2IoUnitPage0>();
    char nv[64];
    char persistent[16];
    versionText(p.NvdataVersionDefault, nv, sizeof nv);
    if (p.NvdataVersionDefault != p.NvdataVersionPersistent) {
      versionText(p.NvdataVersionPersistent, persistent, sizeof persistent);
      const std::string both = std::string(nv) + " (default) " + persistent + " (persistent)";
      std::snprintf(nv, sizeof nv, "%s", both.c_str());
    }
    addComponent(info, &n, "NVDATA", nv);
  }
  info->imageComponentCount = n;
}

void CtrlInfoTemperatures(const CtrlInfoSource &src, QdxCtrlInfo *info) {
  info->rocTemperature = 0xFF;
  info->ctrlTemperature = 0xFF;
  info->hwPresent2 &= static_cast<uint8_t>(~(kQdxHwRocSensor | kQdxHwCtrlSensor));
  Page io7(src, kMpi2PageTypeIoUnit, 7, sizeof(Mpi2IoUnitPage7));
  info->readStatus[kQdxReadIoUnitPage7] = optionalPageStatus(io7.rc);
  if (!io7.ok()) {
    MptLog(src.lib, kMptLogStep, "GetCtrlInfoFunc: GetSasIOUnitPage7 failed rval 0x%x", io7.rc);
    return;
  }
  const auto &p = io7.as<Mpi2IoUnitPage7>();
  if (p.IOCTemperatureUnits) {
    info->hwPresent2 |= kQdxHwRocSensor;
    info->rocTemperature = CelsiusOf(p.IOCTemperature, p.IOCTemperatureUnits);
  }
  if (p.BoardTemperatureUnits) {
    info->hwPresent2 |= kQdxHwCtrlSensor;
    info->ctrlTemperature = CelsiusOf(p.BoardTemperature, p.BoardTemperatureUnits);
  }
  MptLog(src.lib, kMptLogStep, "GetCtrlInfoFunc: IOCTemperature = 0x%x Board Temperature = 0x%x", info->rocTemperature,
           info->ctrlTemperature);
}

void CtrlInfoDriveMix(const CtrlInfoSource &src, QdxCtrlInfo *info) {
  Page sas1(src, kMpi2PageTypeExtended, 1, sizeof(Mpi2SasIoUnitPage1), kMpi2ExtPageTypeSasIoUnit);
  info->readStatus[kQdxReadSasIoUnitPage1] = optionalPageStatus(sas1.rc);
  if (!sas1.ok()) return;
  const uint32_t support = sas1.as<Mpi2SasIoUnitPage1>().ControlFlags >> 9 & 0x3;
  if (support == 0)
    info->pdMixSupport[0] |= 0x03;
  else if (support & 1)
    info->pdMixSupport[0] = static_cast<uint8_t>((info->pdMixSupport[0] | 0x01) & ~0x02);
  else if (support == 2)
    info->pdMixSupport[0] = static_cast<uint8_t>((info->pdMixSupport[0] | 0x02) & ~0x01);
}

void CtrlInfoReceptacles(const CtrlInfoSource &src, QdxCtrlInfo *info) {
  Page man7(src, kMpi2PageTypeManufacturing, 7, sizeof(Mpi2ManufacturingPage7));
  info->readStatus[kQdxReadManPage7] = optionalPageStatus(man7.rc);
  if (!man7.ok()) {
    MptLog(src.lib, kMptLogFail, "GetCtrlInfoFunc: Error getting Man page 7 0x%x", man7.rc);
    return;
  }
  const auto &p = man7.as<Mpi2ManufacturingPage7>();
  const uint32_t room = man7.length > offsetof(Mpi2ManufacturingPage7, ConnectorInfo)
                            ? (man7.length - offsetof(Mpi2ManufacturingPage7, ConnectorInfo)) /
                                  sizeof(Mpi2ManPage7ConnectorInfo)
                            : 0;
  const uint32_t phys = std::min<uint32_t>(p.NumPhys, room);
  for (uint32_t i = 0; i < phys; ++i) {
    const uint8_t id = p.ConnectorInfo[i].ReceptacleID;
    if (id >= 1 && id <= kMaxReceptacle)
      info->adapterOperations[2] |= 0x20;
    else
      MptLog(src.lib, kMptLogFail,
             "GetCtrlInfoFunc: Error Invalid ReceptacleID 0x%x for Ph 0x%x in Man Page 7 must be between (1..%x)", id,
             i, kMaxReceptacle);
  }
}

ImageComponentTexts ReadImageComponentTexts(uint32_t ctrlId, uint32_t (*ctrlInfo)(uint32_t, QdxCtrlInfo *)) {
  ImageComponentTexts texts;
  auto *info = static_cast<QdxCtrlInfo *>(std::calloc(1, sizeof(QdxCtrlInfo)));
  if (!info) return texts;
  if (ctrlInfo(ctrlId, info) == AB_SUCCESS) {
    texts.count = std::min<uint32_t>(info->imageComponentCount, std::size(texts.item));
    for (uint32_t i = 0; i < texts.count; ++i) {
      std::memcpy(texts.item[i].name, info->imageComponents[i].name, sizeof info->imageComponents[i].name);
      std::memcpy(texts.item[i].version, info->imageComponents[i].version, sizeof info->imageComponents[i].version);
    }
  }
  std::free(info);
  return texts;
}

}  // namespace hba
