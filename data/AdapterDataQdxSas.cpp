// AdapterDataQdx: connector modes and the connector list, the PHY record,
// configuration pages with the PHY error counters read through them, and
// the PHY count of an expander. Every index into a record is bounded by
// the count the record gives and by the entries it has room for.
#include <algorithm>
#include <cstring>
#include <new>

#include "data/AdapterDataQdx.h"
#include "data/AdapterDataQdxSupport.h"
#include "model/provider/AmbrisolDp.h"
#include "model/controller/Controller.h"
#include "model/request/SMPQdxDpParams.h"
#include "qdx/QdxSasRecords.h"

using namespace adapterdata;

namespace {

constexpr std::size_t kConnectorModeSlots = sizeof(QdxConnectorModes::mode);
constexpr std::size_t kConnectorSlots = sizeof(VZ_SAS_CONNECTORS::connector) / sizeof(QdxConnectorEntry);
constexpr std::size_t kPhySlots = sizeof(QdxPhyInfo::phy) / sizeof(QdxPhyEntry);

// Configuration-page request fields (QdxConfigPageRequest).
constexpr std::uint8_t kRegionHeader = 0;
constexpr std::uint8_t kRegionCurrent = 1;
constexpr std::uint8_t kRegionSaved = 6;
constexpr std::uint16_t kRequestWord = 28;
constexpr std::size_t kData = kQdxConfigPageDataOffset;
constexpr std::uint8_t kPhyPageNumber = 1;
constexpr std::uint8_t kReadablePage = 8;
constexpr std::uint8_t kWritablePageType = 9;
constexpr std::size_t kPageLength = 48;
constexpr std::size_t kPageEntriesAt = 24;
constexpr std::size_t kPageHead = 28;
constexpr std::size_t kPageEntrySize = 20;
constexpr std::size_t kErrorCounterSize = 28;
constexpr std::uint32_t kPhysPerGroup = 8;

// An SMP REPORT GENERAL and the byte of its answer that counts the PHYs.
constexpr std::uint8_t kReportGeneral[4] = {0x40, 0x00, 0x00, 0x00};
constexpr std::uint32_t kSmpResponseSize = 1032;
constexpr std::size_t kSmpPhyCount = 9;

struct PageCoordinates {
  std::uint8_t pageType;
  std::uint8_t extPageType;
  std::uint8_t pageNumber;
  std::uint32_t pageAddress;
};

void fillRequest(std::uint8_t* block, std::uint8_t region, bool flag1, const PageCoordinates& page) {
  auto* request = reinterpret_cast<QdxConfigPageRequest*>(block);
  request->action = region;
  request->flag1 = flag1 ? 1 : 0;
  request->extPageType = page.extPageType;
  request->pageNumber = page.pageNumber;
  request->pageType = page.pageType;
  request->pageAddress = page.pageAddress;
}

bool providerPresent() {
  AmbrisolQdxDp* provider = AmbrisolQdxDp::getInstanceForIdType(0xFF);
  return provider != nullptr && provider->isBound();
}

// A zeroed block, freed with delete[].
std::uint8_t* newBlock(std::size_t size) { return new (std::nothrow) std::uint8_t[size](); }

}  // namespace

// Connector modes.

int AdapterDataQdx::beginConnectorModeUpdate() { return fetchConnectorModes(); }

int AdapterDataQdx::getConnectorMuxMode(std::uint8_t* out) {
  if (int status = fetchConnectorModes()) return status;
  if (out == nullptr) return -1;
  *out = connectorModes_->count;
  return 0;
}

int AdapterDataQdx::getConnectorMode(std::uint8_t* out, std::uint8_t index) {
  std::uint8_t count = 0;
  if (int status = getConnectorMuxMode(&count)) return status;
  if (index >= count || index >= kConnectorModeSlots || out == nullptr) return -1;
  *out = connectorModes_->mode[index];
  return 0;
}

// A connector whose mode is 0 cannot change its mode.
int AdapterDataQdx::setConnectorMode(std::uint8_t mode, std::uint8_t index) {
  if (connectorModes_ == nullptr) return -1;
  std::uint8_t count = 0;
  if (int status = getConnectorMuxMode(&count)) return status;
  if (index >= count || index >= kConnectorModeSlots || mode == 0 || connectorModes_->mode[index] == 0) return -1;
  connectorModesChanged_ = true;
  connectorModes_->mode[index] = mode;
  return 0;
}

// The connector list.

int AdapterDataQdx::getConnectorCount(std::uint8_t* out) {
  if (int status = fetchConnectorList()) return status;
  if (out == nullptr) return -1;
  *out = connectorList_->count;
  return 0;
}

int AdapterDataQdx::getConnectorLeadByte(std::uint8_t index, std::uint8_t* out) {
  if (int status = fetchConnectorList()) return status;
  if (index >= connectorList_->count || index >= kConnectorSlots || out == nullptr) return -1;
  *out = connectorList_->connector[index].leadByte;
  return 0;
}

int AdapterDataQdx::getConnectorList(void* buffer) {
  if (int status = fetchConnectorList()) return status;
  if (buffer == nullptr) return -1;
  std::memcpy(buffer, connectorList_, sizeof(VZ_SAS_CONNECTORS));
  return 0;
}

int AdapterDataQdx::getConnectorName(std::uint8_t index, std::string** out) {
  if (int status = fetchConnectorList()) return status;
  if (out == nullptr) return -1;
  *out = nullptr;
  if (index >= connectorList_->count || index >= kConnectorSlots) return -1;
  const QdxConnectorEntry& entry = connectorList_->connector[index];
  *out = new (std::nothrow) std::string(entry.name, boundedLength(entry.name, sizeof entry.name));
  return *out != nullptr ? 0 : -1;
}

// The PHY record.

int AdapterDataQdx::getPhyCount(std::uint32_t* out) {
  if (int status = fetchPhyInfo()) return status;
  if (out == nullptr) return -1;
  *out = phyInfo_->count;
  return 0;
}

int AdapterDataQdx::phyEntry(std::uint32_t index, const std::uint8_t** entry) {
  if (int status = fetchPhyInfo()) return status;
  if (index >= phyInfo_->count || index >= kPhySlots) return -1;
  *entry = reinterpret_cast<const std::uint8_t*>(&phyInfo_->phy[index]);
  return 0;
}

int AdapterDataQdx::getPhySasAddress(std::uint32_t index, std::uint64_t* out) {
  const std::uint8_t* entry = nullptr;
  if (int status = phyEntry(index, &entry)) return status;
  if (out == nullptr) return -1;
  *out = loadU64(entry + offsetof(QdxPhyEntry, sasAddress));
  return 0;
}

int AdapterDataQdx::getPhyAttachedDeviceIndex(std::uint32_t index, std::uint32_t* out) {
  const std::uint8_t* entry = nullptr;
  if (int status = phyEntry(index, &entry)) return status;
  if (out == nullptr) return -1;
  *out = (loadU32(entry + offsetof(QdxPhyEntry, deviceBits)) >> 11) & 0x3F;
  return 0;
}

int AdapterDataQdx::isPhyAttached(std::uint32_t index, std::uint32_t* out) {
  const std::uint8_t* entry = nullptr;
  if (int status = phyEntry(index, &entry)) return status;
  if (out == nullptr) return -1;
  *out = (entry[offsetof(QdxPhyEntry, attachBits)] >> 1) & 1;
  return 0;
}

int AdapterDataQdx::getPhyConnectorIndex(std::uint32_t index, std::uint8_t* out) {
  const std::uint8_t* entry = nullptr;
  if (int status = phyEntry(index, &entry)) return status;
  if (out == nullptr) return -1;
  *out = entry[offsetof(QdxPhyEntry, connectorIndex)];
  return 0;
}

int AdapterDataQdx::getPhyEntryHighBits(std::uint32_t index, std::uint32_t* out) {
  const std::uint8_t* entry = nullptr;
  if (int status = phyEntry(index, &entry)) return status;
  if (out == nullptr) return -1;
  *out = entry[offsetof(QdxPhyEntry, attachBits)] >> 2;
  return 0;
}

int AdapterDataQdx::isPhyDisabled(std::uint32_t index, std::uint8_t* out) {
  const std::uint8_t* entry = nullptr;
  if (int status = phyEntry(index, &entry)) return status;
  if (out == nullptr) return -1;
  *out = entry[offsetof(QdxPhyEntry, connectorIndex)] == 0xFF ? 1 : 0;
  return 0;
}

// Configuration pages. Requests are allocated at their exact size and
// go only to controllers of the RAID library.

int AdapterDataQdx::configPageRequest(std::uint8_t* block, std::uint32_t size) {
  return send(0x07040000, block, size);
}

int AdapterDataQdx::readConfigPageHeader(std::uint8_t pageType, std::uint8_t extPageType, std::uint8_t pageNumber,
                                         std::uint32_t pageAddress, std::uint32_t* out) {
  if (!providerPresent() || out == nullptr) return -1;
  const std::uint32_t size = kData + 4;
  std::uint8_t* block = newBlock(size);
  if (block == nullptr) return -1;
  fillRequest(block, kRegionHeader, true, {pageType, extPageType, pageNumber, pageAddress});
  reinterpret_cast<QdxConfigPageRequest*>(block)->extPageLength = kRequestWord;
  int status = configPageRequest(block, size);
  if (status == 0) *out = loadU32(block + kData);
  delete[] block;
  return status;
}

int AdapterDataQdx::readConfigPageWord(std::uint8_t pageType, std::uint8_t extPageType, std::uint8_t pageNumber,
                                       std::uint32_t pageAddress, std::uint8_t saved, std::uint8_t** out,
                                       const void* marker) {
  if (out == nullptr || marker == nullptr) return -1;
  std::uint32_t header = 0;
  if (readConfigPageHeader(pageType, extPageType, pageNumber, pageAddress, &header) != 0) return -1;
  const std::uint32_t length = (header >> 8) & 0xFF;
  const std::uint32_t size = kData + length;
  std::uint8_t* block = newBlock(size);
  if (block == nullptr) return -1;
  fillRequest(block, saved ? kRegionSaved : kRegionCurrent, true, {pageType, extPageType, pageNumber, pageAddress});
  reinterpret_cast<QdxConfigPageRequest*>(block)->extPageLength = kRequestWord;
  int status = configPageRequest(block, size);
  if (status == 0) {
    std::uint8_t* copy = newBlock(size);
    if (copy == nullptr) {
      status = -1;
    } else {
      std::memcpy(copy, block + kData, std::min<std::uint32_t>(length, 4));
      *out = copy;
    }
  }
  delete[] block;
  return status;
}

// Only page 8 is read: a first request for its fixed part, then, when it
// lists two entries or more, one for the whole page.
int AdapterDataQdx::readConfigPage(std::uint8_t pageType, std::uint8_t, std::uint8_t pageNumber,
                                   std::uint32_t pageAddress, std::uint8_t saved, std::uint8_t** out,
                                   std::uint32_t* length) {
  if (pageNumber != kReadablePage || out == nullptr || length == nullptr) return -1;
  if (!providerPresent()) return -1;
  const std::uint8_t region = saved ? kRegionSaved : kRegionCurrent;
  std::uint32_t dataLength = kPageLength;
  std::uint8_t* block = newBlock(kData + dataLength);
  if (block == nullptr) return -1;
  fillRequest(block, region, true, {pageType, 0, pageNumber, pageAddress});
  reinterpret_cast<QdxConfigPageRequest*>(block)->pageLength = static_cast<std::uint8_t>(dataLength);
  int status = configPageRequest(block, kData + dataLength);
  if (status != 0) {
    delete[] block;
    return status;
  }
  const std::uint32_t entries = block[kData + kPageEntriesAt];
  if (entries >= 2) {
    delete[] block;
    dataLength = kPageHead + kPageEntrySize * entries;
    // The page's length travels in one byte.
    if (dataLength > 0xFF) return -1;
    block = newBlock(kData + dataLength);
    if (block == nullptr) return -1;
    fillRequest(block, region, true, {pageType, 0, pageNumber, pageAddress});
    reinterpret_cast<QdxConfigPageRequest*>(block)->pageLength = static_cast<std::uint8_t>(dataLength);
    status = configPageRequest(block, kData + dataLength);
    if (status != 0) {
      delete[] block;
      return status;
    }
  }
  std::uint8_t* copy = newBlock(dataLength);
  if (copy == nullptr) {
    delete[] block;
    return -1;
  }
  std::memcpy(copy, block + kData, dataLength);
  delete[] block;
  *out = copy;
  *length = dataLength;
  return 0;
}

int AdapterDataQdx::writeConfigPage(std::uint8_t pageType, std::uint8_t extPageType, std::uint8_t pageNumber,
                                    std::uint32_t pageAddress, std::uint8_t saved, const std::uint8_t* data,
                                    const std::uint32_t* length) {
  if (data == nullptr || length == nullptr) return -1;
  if (pageType != kWritablePageType || pageNumber != kReadablePage) return -1;
  if (!providerPresent()) return -1;
  const std::uint8_t dataLength = static_cast<std::uint8_t>(*length);
  std::uint8_t* block = newBlock(kData + dataLength);
  if (block == nullptr) return -1;
  fillRequest(block, saved ? kRegionSaved : kRegionCurrent, true, {pageType, extPageType, pageNumber, pageAddress});
  reinterpret_cast<QdxConfigPageRequest*>(block)->pageLength = dataLength;
  std::memcpy(block + kData, data, dataLength);
  int status = configPageRequest(block, kData + dataLength);
  delete[] block;
  return status;
}

// The SAS PHY page (extended page 19). Without the page model the PHYs
// come in groups of eight.
int AdapterDataQdx::phyErrorCounters(std::uint32_t phy, void* out, bool pageModel) {
  if (out == nullptr) return -1;
  std::uint32_t count = 0;
  if (int status = getPhyCount(&count)) return status;
  if (count == 0 || phy >= count) return -1;
  if (!providerPresent()) return -1;
  const std::uint32_t size = kData + kPageHead;
  std::uint8_t* block = newBlock(size);
  if (block == nullptr) return -1;
  std::uint32_t address = phy;
  auto* request = reinterpret_cast<QdxConfigPageRequest*>(block);
  if (!pageModel && phy >= kPhysPerGroup) {
    request->highPhys = 1;
    address = phy - kPhysPerGroup;
  }
  fillRequest(block, kRegionCurrent, pageModel, {kQdxConfigPageExtended, kQdxExtPageSasPhy, kPhyPageNumber, address});
  request->extPageLength = kRequestWord;
  int status = configPageRequest(block, size);
  if (status == 0) std::memcpy(out, block + kData, kErrorCounterSize);
  delete[] block;
  return status;
}

int AdapterDataQdx::getPhyErrorCounters(std::uint32_t phy, void* out) { return phyErrorCounters(phy, out, false); }
int AdapterDataQdx::getPhyErrorCountersPageModel(std::uint32_t phy, void* out) {
  return phyErrorCounters(phy, out, true);
}

int AdapterDataQdx::getExpanderPhyCount(std::uint32_t sasLow, std::uint32_t sasHigh, std::uint8_t* out) {
  if (controller_ == nullptr) return -1;
  std::uint8_t request[sizeof kReportGeneral];
  std::memcpy(request, kReportGeneral, sizeof request);
  std::uint8_t* response = newBlock(kSmpResponseSize);
  if (response == nullptr) return -1;
  SMPQdxDpParams smp(7, sasLow, sasHigh, 3, request, response, sizeof request, kSmpResponseSize, 64);
  int status = controller_->execute(&smp);
  if (out != nullptr) *out = response[kSmpPhyCount];
  delete[] response;
  return status;
}
