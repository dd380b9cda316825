// Configuration pages: the CONFIG request, page reads (header first, then
// the page into a buffer of the reported size), page writes, and the typed
// getters with their page-address forms.
#include <algorithm>
#include <cstring>

#include "zollib/src/ZolLib2Internal.h"

namespace {

enum : uint8_t {
  kActionHeader = 0x00,
  kActionReadCurrent = 0x01,
  kActionWriteCurrent = 0x02,
  kActionDefault = 0x03,
  kActionWriteNvram = 0x04,
  kActionReadDefault = 0x05,
  kActionReadNvram = 0x06,
};

bool translate(ZOLLIB2_CONFIG_ACTION action, bool write, uint8_t *out) {
  static constexpr struct {
    ZOLLIB2_CONFIG_ACTION action;
    uint8_t read, write;
  } kRows[] = {
      {ZolLib2ConfigActionCurrent, kActionReadCurrent, kActionWriteCurrent},
      {ZolLib2ConfigActionDefault, kActionReadDefault, kActionDefault},
      {ZolLib2ConfigActionNVRAM, kActionReadNvram, kActionWriteNvram},
  };
  for (const auto &row : kRows)
    if (row.action == action) {
      *out = write ? row.write : row.read;
      return true;
    }
  return false;
}

[[nodiscard]] QOV_STATUS mapConfigStatus(uint16_t ioc) {
  switch (ioc & kMpi2IocStatusMask) {
    case 0x0020: return QOV_STATUS_CONFIG_INVALID_ACTION;
    case 0x0021: return QOV_STATUS_CONFIG_INVALID_TYPE;
    case 0x0022:
    case 0x0001: return QOV_STATUS_CONFIG_INVALID_PAGE;
    default: return QOV_STATUS_FAILED;
  }
}

// The header request of a read or a write: the page's header and extended
// length as the adapter reports them.
[[nodiscard]] QOV_STATUS readHeader(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t address, uint8_t type,
                      uint8_t number, uint8_t extType, Mpi2ConfigPageHeader *header, uint16_t *extLength) {
  *header = Mpi2ConfigPageHeader{0, 0, number, type};
  *extLength = 0;
  return PerformConfigAction(state, adapter, kActionHeader, header, address, extType, extLength, nullptr, 0);
}

[[nodiscard]] uint32_t pageLength(const Mpi2ConfigPageHeader &header, uint16_t extLength) {
  return (header.PageType & kMpi2PageTypeMask) == kMpi2PageTypeExtended ? extLength * 4u : header.PageLength * 4u;
}

}  // namespace

[[nodiscard]] QOV_STATUS PerformConfigAction(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint8_t pageAction,
                               Mpi2ConfigPageHeader *header, uint32_t pageAddress, uint8_t extPageType,
                               uint16_t *extPageLength, uint8_t *buffer, uint32_t length) {
  Mpi2ConfigRequest frame{};
  frame.Action = pageAction;
  frame.Function = kMpi2FunctionConfig;
  frame.ExtPageLength = *extPageLength;
  frame.ExtPageType = extPageType;
  frame.Header = *header;
  frame.PageAddress = pageAddress;
  ZolRequestSpec call;
  call.frame = &frame;
  call.frameLength = sizeof frame;
  call.replySize = sizeof(Mpi2ConfigReply);
  call.sglOffset = sizeof frame;
  switch (pageAction) {
    case kActionReadCurrent:
    case kActionReadDefault:
    case kActionReadNvram:
      call.dataIn = buffer;
      call.dataInLength = buffer ? length : 0;
      break;
    case kActionWriteCurrent:
    case kActionDefault:
    case kActionWriteNvram:
      call.dataOut = buffer;
      call.dataOutLength = buffer ? length : 0;
      break;
    default: break;
  }
  Mpi2ConfigReply reply{};
  uint32_t replyLength = sizeof reply;
  QOV_STATUS status = ZolSendRequest(state, adapter, call, &reply, &replyLength, nullptr);
  if (status == QOV_STATUS_SUCCESS && reply.IOCStatus == 0) {
    *header = reply.Header;
    *extPageLength = reply.ExtPageLength;
    return QOV_STATUS_SUCCESS;
  }
  if (status == QOV_STATUS_SUCCESS) status = mapConfigStatus(reply.IOCStatus);
  // A header or a page that was asked for and not delivered is kept as the
  // last request's failed read; a refused write is no read.
  const bool read = pageAction == kActionHeader || pageAction == kActionReadCurrent ||
                    pageAction == kActionReadDefault || pageAction == kActionReadNvram;
  if (state && read) {
    ZOLLIB2_FAILED_READ &failed =
        ZolNoteFailedRead(state, ZOLLIB2_FAILED_READ_CONFIG_PAGE, status, pageAddress, header->PageNumber);
    failed.PageType = static_cast<uint8_t>(header->PageType & kMpi2PageTypeMask);
    failed.ExtPageType = extPageType;
  }
  return status;
}

[[nodiscard]] QOV_STATUS ReadConfigPage(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t pageAddress,
                          uint8_t pageType, uint8_t pageNumber, uint8_t extPageType, ZOLLIB2_CONFIG_ACTION action,
                          uint8_t *buffer, uint32_t *length) {
  if (pageType == kMpi2PageTypeExtended && extPageType == 0) {
    ZOLTRACE(DBG_ERROR, "Illegal request");
    return QOV_STATUS_ILLEGAL_REQUEST;
  }
  Mpi2ConfigPageHeader header{};
  uint16_t extLength = 0;
  QOV_STATUS status = readHeader(state, adapter, pageAddress, pageType, pageNumber, extPageType, &header, &extLength);
  if (status) return status;
  const uint32_t bytes = pageLength(header, extLength);
  if (action == ZolLib2ConfigActionHeader) {
    if (length) *length = bytes;
    ZOLTRACE(DBG_INFO, "Config Page: Read Header only");
    return QOV_STATUS_SUCCESS;
  }
  if (!buffer || !length || *length == 0) {
    if (length) *length = bytes;
    ZOLTRACE(DBG_ERROR, "Insufficient buffer");
    return QOV_STATUS_INSUFFICIENT_BUFFER;
  }
  uint8_t *work = static_cast<uint8_t *>(ZOL_ALLOC(state, bytes));
  if (!work) {
    ZOLTRACE(DBG_ERROR, "Memory alloc fail. No memory");
    return QOV_STATUS_NO_MEMORY;
  }
  uint8_t mpiAction = 0;
  if (!translate(action, false, &mpiAction)) {
    ZOL_FREE(state, work);
    return QOV_STATUS_ILLEGAL_REQUEST;
  }
  ZOLTRACE(DBG_INFO, "Config Action Type 0x%x", mpiAction);
  status = PerformConfigAction(state, adapter, mpiAction, &header, pageAddress, extPageType, &extLength, work, bytes);
  if (status == QOV_STATUS_SUCCESS) {
    std::memcpy(buffer, work, std::min(*length, bytes));
    *length = bytes;
  } else {
    ZOLTRACE(DBG_ERROR, "Read Config Action Failed");
  }
  ZOL_FREE(state, work);
  return status;
}

[[nodiscard]] QOV_STATUS WriteConfigPage(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t pageAddress,
                           uint8_t pageType, uint8_t pageNumber, uint8_t extPageType, ZOLLIB2_CONFIG_ACTION action,
                           uint8_t *buffer, uint32_t *length) {
  if (pageType == kMpi2PageTypeExtended && extPageType == 0) {
    ZOLTRACE(DBG_ERROR, "Illegal request");
    return QOV_STATUS_ILLEGAL_REQUEST;
  }
  Mpi2ConfigPageHeader header{};
  uint16_t extLength = 0;
  QOV_STATUS status = readHeader(state, adapter, pageAddress, pageType, pageNumber, extPageType, &header, &extLength);
  if (status) return status;
  uint8_t mpiAction = 0;
  if (!translate(action, true, &mpiAction)) return QOV_STATUS_ILLEGAL_REQUEST;
  ZOLTRACE(DBG_INFO, "Config Action Type 0x%x", mpiAction);
  status = PerformConfigAction(state, adapter, mpiAction, &header, pageAddress, extPageType, &extLength, buffer,
                               length ? *length : 0);
  if (status) ZOLTRACE(DBG_ERROR, "Write Config Action Failed");
  return status;
}

[[nodiscard]] QOV_STATUS ZolReadPage(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t pageAddress,
                       uint8_t pageType, uint8_t pageNumber, uint8_t extPageType, void *page, uint32_t length) {
  uint32_t n = length;
  return ReadConfigPage(state, adapter, pageAddress, pageType, pageNumber, extPageType, ZolLib2ConfigActionCurrent,
                        static_cast<uint8_t *>(page), &n);
}

[[nodiscard]] QOV_STATUS ZolReadPageAlloc(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t pageAddress,
                            uint8_t pageType, uint8_t pageNumber, uint8_t extPageType, uint8_t **page,
                            uint32_t *length) {
  return ZolReadPageAllocFrom(state, adapter, pageAddress, pageAddress, pageType, pageNumber, extPageType, page,
                              length);
}

[[nodiscard]] QOV_STATUS ZolReadPageAllocFrom(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapter, uint32_t headerAddress,
                                uint32_t pageAddress, uint8_t pageType, uint8_t pageNumber, uint8_t extPageType,
                                uint8_t **page, uint32_t *length) {
  *page = nullptr;
  *length = 0;
  uint32_t bytes = 0;
  QOV_STATUS status = ReadConfigPage(state, adapter, headerAddress, pageType, pageNumber, extPageType,
                                     ZolLib2ConfigActionHeader, nullptr, &bytes);
  if (status) return status;
  uint8_t *buffer = static_cast<uint8_t *>(ZOL_ALLOC(state, bytes ? bytes : 1));
  if (!buffer) {
    ZOLTRACE(DBG_ERROR, "Memory alloc fail. No memory");
    return QOV_STATUS_NO_MEMORY;
  }
  uint32_t n = bytes;
  status = ReadConfigPage(state, adapter, pageAddress, pageType, pageNumber, extPageType, ZolLib2ConfigActionCurrent,
                          buffer, &n);
  if (status || !bytes) {
    ZOL_FREE(state, buffer);
    return status ? status : QOV_STATUS_CONFIG_INVALID_PAGE;
  }
  // The page as read, never more than the buffer holds.
  *page = buffer;
  *length = std::min(n, bytes);
  return QOV_STATUS_SUCCESS;
}

// ---- public forms ----

extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigGetPage(PTR_ZOLLIB2_HANDLE adapter, uint32_t address, uint8_t type, uint8_t number,
                                           uint8_t extType, ZOLLIB2_CONFIG_ACTION action, uint8_t *buffer,
                                           uint32_t *length) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return ReadConfigPage(gPtrLibraryExtension, adapter, address, type, number, extType, action, buffer, length);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigSetPage(PTR_ZOLLIB2_HANDLE adapter, uint32_t address, uint8_t type, uint8_t number,
                                           uint8_t extType, ZOLLIB2_CONFIG_ACTION action, uint8_t *buffer,
                                           uint32_t *length) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return WriteConfigPage(gPtrLibraryExtension, adapter, address, type, number, extType, action, buffer, length);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigSetSasIOUnitPage1(PTR_ZOLLIB2_HANDLE adapter, void *page, uint32_t *size,
                                                     ZOLLIB2_CONFIG_ACTION action) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return WriteConfigPage(gPtrLibraryExtension, adapter, 0, kMpi2PageTypeExtended, 1, kMpi2ExtPageTypeSasIoUnit, action,
                         static_cast<uint8_t *>(page), size);
}

// ---- typed getters ----

namespace {

[[nodiscard]] QOV_STATUS getter(PTR_ZOLLIB2_HANDLE adapter, void *page, uint32_t *size, ZOLLIB2_CONFIG_ACTION action, uint8_t type,
                  uint8_t number, uint8_t extType, uint32_t address) {
  QOV_STATUS status = ReadConfigPage(gPtrLibraryExtension, adapter, address, type, number, extType, action,
                                     static_cast<uint8_t *>(page), size);
  ZOLTRACE(DBG_INFO, "Status 0x%x", status);
  return status;
}

#if !defined(ZOLLIB2_GEN2)
// The adapter's generation, for the pages that only one generation offers.
[[nodiscard]] QOV_STATUS lookupForGeneration(PTR_ZOLLIB2_HANDLE adapter, ADAPTER_ENTRY **entry) {
  QOV_STATUS status = GetAdapterEntry(gPtrLibraryExtension, adapter, entry);
  if (status) ZOLTRACE(DBG_EXTRA, "GetAdapterEntry Failed Status=0x%x", status);
  return status;
}
#endif

}  // namespace

#define ZOL_ARGS PTR_ZOLLIB2_HANDLE a, void *p, uint32_t *s, ZOLLIB2_CONFIG_ACTION c
#define ZOL_PAGE(name, type, number, ext) \
  extern "C" QOV_STATUS ZolLib2ConfigGet##name(ZOL_ARGS) { return getter(a, p, s, c, type, number, ext, 0); }

ZOL_PAGE(ManufacturingPage0, kMpi2PageTypeManufacturing, 0, 0)
ZOL_PAGE(ManufacturingPage1, kMpi2PageTypeManufacturing, 1, 0)
ZOL_PAGE(ManufacturingPage2, kMpi2PageTypeManufacturing, 2, 0)
ZOL_PAGE(ManufacturingPage3, kMpi2PageTypeManufacturing, 3, 0)
ZOL_PAGE(ManufacturingPage4, kMpi2PageTypeManufacturing, 4, 0)
ZOL_PAGE(ManufacturingPage5, kMpi2PageTypeManufacturing, 5, 0)
ZOL_PAGE(ManufacturingPage6, kMpi2PageTypeManufacturing, 6, 0)
ZOL_PAGE(ManufacturingPage7, kMpi2PageTypeManufacturing, 7, 0)
ZOL_PAGE(IoUnitPage0, kMpi2PageTypeIoUnit, 0, 0)
ZOL_PAGE(IoUnitPage1, kMpi2PageTypeIoUnit, 1, 0)
ZOL_PAGE(IoUnitPage3, kMpi2PageTypeIoUnit, 3, 0)
ZOL_PAGE(IoUnitPage7, kMpi2PageTypeIoUnit, 7, 0)
ZOL_PAGE(IocPage0, kMpi2PageTypeIoc, 0, 0)
ZOL_PAGE(IocPage1, kMpi2PageTypeIoc, 1, 0)
ZOL_PAGE(IocPage6, kMpi2PageTypeIoc, 6, 0)
ZOL_PAGE(IocPage7, kMpi2PageTypeIoc, 7, 0)
ZOL_PAGE(IocPage8, kMpi2PageTypeIoc, 8, 0)
ZOL_PAGE(BiosPage1, kMpi2PageTypeBios, 1, 0)
ZOL_PAGE(BiosPage2, kMpi2PageTypeBios, 2, 0)
ZOL_PAGE(BiosPage3, kMpi2PageTypeBios, 3, 0)
ZOL_PAGE(BiosPage4, kMpi2PageTypeBios, 4, 0)
ZOL_PAGE(SasIOUnitPage0, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeSasIoUnit)
ZOL_PAGE(SasIOUnitPage1, kMpi2PageTypeExtended, 1, kMpi2ExtPageTypeSasIoUnit)
ZOL_PAGE(SasIOUnitPage5, kMpi2PageTypeExtended, 5, kMpi2ExtPageTypeSasIoUnit)
ZOL_PAGE(LogPage0, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeLog)
#undef ZOL_PAGE

extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigGetManufacturingPagePS(ZOL_ARGS, uint8_t number) {
  return getter(a, p, s, c, kMpi2PageTypeManufacturing, number, 0, 0);
}

#if !defined(ZOLLIB2_GEN2)
extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigGetIoUnitPage11(ZOL_ARGS) {
  ADAPTER_ENTRY *entry = nullptr;
  QOV_STATUS status = lookupForGeneration(a, &entry);
  if (status) return status;
  if (!entry->MPI26SupportedAdapter) {
    ZOLTRACE(DBG_ERROR, "Non MPI26 Controller is not supported");
    return QOV_STATUS_MPI_OP_NOT_SUPPORTED;
  }
  return getter(a, p, s, c, kMpi2PageTypeIoUnit, 11, 0, 0);
}
#endif

extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasIOUnitPage4(ZOL_ARGS) {
#if !defined(ZOLLIB2_GEN2)
  ADAPTER_ENTRY *entry = nullptr;
  QOV_STATUS status = lookupForGeneration(a, &entry);
  if (status) return status;
  if (entry->MPI26SupportedAdapter) {
    ZOLTRACE(DBG_ERROR, "MPI26 Controller is not supported");
    return QOV_STATUS_MPI_OP_NOT_SUPPORTED;
  }
#endif
  return getter(a, p, s, c, kMpi2PageTypeExtended, 4, kMpi2ExtPageTypeSasIoUnit, 0);
}

namespace {
// Volume pages by library handle go to the adapter that holds the volume.
[[nodiscard]] QOV_STATUS raidVolumePage(ZOL_ARGS, uint8_t number, BOOLEAN useHandle, PTR_ZOLLIB2_HANDLE volume, uint16_t *volDev) {
  if (useHandle && volume) {
    RAID_VOLUME *v = nullptr;
    ADAPTER_ENTRY *owner = nullptr;
    QOV_STATUS status = GetRaidVolumeEntry(gPtrLibraryExtension, volume, &v, &owner);
    if (status) return status;
    ZOLLIB2_HANDLE ownerHandle = owner->Header.HandleNumber;
    return getter(&ownerHandle, p, s, c, kMpi2PageTypeRaidVolume, number, 0, kMpi2PgadForm1 | v->VolDevHandle);
  }
  const uint16_t dev = volDev ? *volDev : 0;
  return getter(a, p, s, c, kMpi2PageTypeRaidVolume, number, 0, useHandle ? (kMpi2PgadForm1 | dev) : dev);
}

[[nodiscard]] QOV_STATUS raidPhysDiskPage(ZOL_ARGS, uint8_t number, BOOLEAN useHandle, PTR_ZOLLIB2_HANDLE disk, BOOLEAN getNext,
                            uint8_t diskNum) {
  uint32_t address = 0;
  if (useHandle && disk) {
    RAID_PHYS_DISK *d = nullptr;
    QOV_STATUS status = GetRaidPhysDiskEntry(gPtrLibraryExtension, disk, &d, nullptr, nullptr);
    if (status) return status;
    uint16_t dev = 0;
    status = ZolPhysDiskDevHandle(d, &dev);
    if (status) return status;
    address = kMpi2PgadForm2 | dev;
  } else {
    address = getNext ? diskNum : (kMpi2PgadForm1 | diskNum);
  }
  return getter(a, p, s, c, kMpi2PageTypeRaidPhysDisk, number, 0, address);
}

[[nodiscard]] QOV_STATUS sasDevicePage(ZOL_ARGS, uint8_t number, ZOLLIB2_CONFIG_SAS_DP_ADD_FORM form, uint16_t handle) {
  uint32_t address = 0;
  if (form == ZolLib2ConfigSasDPFormGetNextHandle) address = handle;
  else if (form == ZolLib2ConfigSasDPFormHandle) address = kMpi2PgadForm2 | handle;
  else return QOV_STATUS_CONFIG_INVALID_ADDRESS_FORM;
  return getter(a, p, s, c, kMpi2PageTypeExtended, number, kMpi2ExtPageTypeSasDevice, address);
}

[[nodiscard]] QOV_STATUS sasPhyPage(ZOL_ARGS, uint8_t number, BOOLEAN useTable, uint16_t tableIndex, uint8_t phy) {
  return getter(a, p, s, c, kMpi2PageTypeExtended, number, kMpi2ExtPageTypeSasPhy,
                useTable ? (kMpi2PgadForm1 | tableIndex) : phy);
}
}  // namespace

extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigGetRaidVolumePage0(ZOL_ARGS, BOOLEAN useHandle, PTR_ZOLLIB2_HANDLE volume,
                                                      uint16_t *volDev) {
  return raidVolumePage(a, p, s, c, 0, useHandle, volume, volDev);
}
extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigGetRaidVolumePage1(ZOL_ARGS, BOOLEAN useHandle, PTR_ZOLLIB2_HANDLE volume,
                                                      uint16_t *volDev) {
  return raidVolumePage(a, p, s, c, 1, useHandle, volume, volDev);
}
extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigGetRaidPhysDiskPage0(ZOL_ARGS, BOOLEAN useHandle, PTR_ZOLLIB2_HANDLE disk,
                                                        BOOLEAN getNext, uint8_t diskNum) {
  return raidPhysDiskPage(a, p, s, c, 0, useHandle, disk, getNext, diskNum);
}
extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigGetRaidPhysDiskPage1(ZOL_ARGS, BOOLEAN useHandle, PTR_ZOLLIB2_HANDLE disk,
                                                        BOOLEAN getNext, uint8_t diskNum) {
  return raidPhysDiskPage(a, p, s, c, 1, useHandle, disk, getNext, diskNum);
}
extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasExpanderPage0(ZOL_ARGS, BOOLEAN getNext, uint16_t handle) {
  return getter(a, p, s, c, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeSasExpander,
                getNext ? handle : (kMpi2PgadForm2 + handle));
}
extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasExpanderPage1(ZOL_ARGS, uint8_t phy, uint16_t handle) {
  return getter(a, p, s, c, kMpi2PageTypeExtended, 1, kMpi2ExtPageTypeSasExpander,
                kMpi2PgadForm1 | (static_cast<uint32_t>(phy) << 16) | handle);
}
extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasDevicePage0(ZOL_ARGS, ZOLLIB2_CONFIG_SAS_DP_ADD_FORM form, uint16_t handle) {
  return sasDevicePage(a, p, s, c, 0, form, handle);
}
extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasDevicePage1(ZOL_ARGS, ZOLLIB2_CONFIG_SAS_DP_ADD_FORM form, uint16_t handle,
                                                     uint32_t bus, uint32_t target) {
  (void)bus;
  (void)target;
  return sasDevicePage(a, p, s, c, 1, form, handle);
}
extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasPhyPage0(ZOL_ARGS, BOOLEAN useTable, uint16_t tableIndex, uint8_t phy) {
  return sasPhyPage(a, p, s, c, 0, useTable, tableIndex, phy);
}
extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasPhyPage1(ZOL_ARGS, BOOLEAN useTable, uint16_t tableIndex, uint8_t phy) {
  return sasPhyPage(a, p, s, c, 1, useTable, tableIndex, phy);
}
extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigGetSasEnclosurePage0(ZOL_ARGS, BOOLEAN getNext, uint16_t handle) {
  return getter(a, p, s, c, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeEnclosure,
                getNext ? handle : (kMpi2PgadForm1 + handle));
}
extern "C" [[nodiscard]] QOV_STATUS ZolLib2ConfigGetRaidConfigPage0(ZOL_ARGS, uint32_t address) {
  return getter(a, p, s, c, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeRaidConfig, address);
}
#undef ZOL_ARGS
