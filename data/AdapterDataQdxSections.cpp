// AdapterDataQdx: the self-check diagnostic, the boot section of the
// controller report and the policy-row builder. Members are set by name in
// a fixed order; the order is part of the report.
#include <algorithm>
#include <cstring>
#include <new>

#include "data/AdapterDataQdx.h"
#include "data/AdapterDataQdxSupport.h"
#include "cli/services/DocumentTree.h"
#include "model/element/ReportValues.h"
#include "qdx/QdxBiosData.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxMfcRecords.h"

using namespace adapterdata;

namespace {

// The self-check result buffer: request word, entry count, 72-byte entries.
constexpr std::uint32_t kSelfCheckSize = 204800;
constexpr std::uint32_t kDetailedRequest = 368;
constexpr std::size_t kSelfCheckCountAt = 4;
constexpr std::size_t kSelfCheckEntriesAt = 8;
constexpr std::size_t kSelfCheckEntrySize = 72;
constexpr std::size_t kSelfCheckNameSize = 64;
constexpr std::size_t kSelfCheckTypeAt = 64;
constexpr std::size_t kSelfCheckResultAt = 65;
constexpr std::size_t kSelfCheckMaxEntries = (kSelfCheckSize - kSelfCheckEntriesAt) / kSelfCheckEntrySize;

const char* componentText(std::uint8_t type) {
  static const char* const kTexts[] = {"DMA", "XOR", "DISK", "Memory", "NVRAM"};
  return type < sizeof kTexts / sizeof kTexts[0] ? kTexts[type] : "Unknown";
}

const char* spinDownText(std::uint8_t mode) {
  switch (mode) {
    case 1: return "Internal Only";
    case 2: return "external only";
    case 3: return "all";
    default: return "None";
  }
}

void setText(json::Object& object, const char* name, const std::string& text) {
  object[name] = json::TrivialType_T<std::string>(text);
}

void setNumber(json::Object& object, const char* name, long value) {
  object[name] = json::TrivialType_T<long>(value);
}

}  // namespace

void AdapterDataQdx::fillPolicyRow(const std::string& policy, const std::string& current,
                                   const std::string& defaultText, json::Object* row) {
  setText(*row, "Policy", policy);
  setText(*row, "Current", current);
  setText(*row, "Default", defaultText);
}

int AdapterDataQdx::printSelfCheckDiagnostic(std::uint32_t value, json::Array* list) {
  if (int status = fetchCtrlInfo()) return status;
  std::uint8_t* result = new (std::nothrow) std::uint8_t[kSelfCheckSize]();
  if (result == nullptr) return -1;
  const bool detailed = (info()[1959] >> 6) & 1;
  Mailbox mailbox = {};
  putMailboxWord(mailbox, 0, value);
  if (detailed) {
    storeU32(result, kDetailedRequest);
    putMailboxWord(mailbox, 1, 1);
  }
  int status = send(0x01120100, mailbox, result, kSelfCheckSize);
  if (status == 0 && detailed && list != nullptr) {
    const std::size_t count = std::min<std::size_t>(loadU16(result + kSelfCheckCountAt), kSelfCheckMaxEntries);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* entry = result + kSelfCheckEntriesAt + kSelfCheckEntrySize * i;
      const char* name = reinterpret_cast<const char*>(entry);
      json::Object component;
      setText(component, "Type", componentText(entry[kSelfCheckTypeAt]));
      setText(component, "Name", std::string(name, boundedLength(name, kSelfCheckNameSize)));
      setText(component, "Status", entry[kSelfCheckResultAt] != 0 ? "Failed" : "Success");
      list->insert(component);
    }
  }
  delete[] result;
  return status;
}

// A value whose record (manufacturing defaults, boot record, properties)
// cannot be read is shown unread; the values of the other records are still
// shown and the section answers the first such read's status.
int AdapterDataQdx::printBootSettings(json::Object* section) {
  if (section == nullptr) return -1;
  json::Object& out = *section;
  const int defaultsRead = fetchMfcDefaults();
  if (int status = fetchCtrlInfo()) return status;
  const int biosRead = fetchBiosData();
  const int propsRead = fetchCtrlProperties();
  // Copies of what was read, zero where nothing was, so that no row reads
  // a record that is not held.
  std::uint8_t mfc[sizeof(QdxMfcDefaults)] = {};
  if (defaultsRead == 0) std::memcpy(mfc, mfcDefaults_, sizeof mfc);
  QdxBiosData bios{};
  if (biosRead == 0) bios = *biosData_;
  std::uint8_t p[sizeof(VZ_CTLR_PROP)] = {};
  if (propsRead == 0) std::memcpy(p, properties_, sizeof p);
  auto number = [&out](const char* name, int read, long value) {
    if (read != 0) setText(out, name, report::kUnread);
    else setNumber(out, name, value);
  };
  auto text = [&out](const char* name, int read, const char* value) {
    setText(out, name, read != 0 ? report::kUnread : value);
  };
  number("BIOS Enumerate VDs", defaultsRead, mfc[32]);
  text("Stop BIOS on Error", biosRead, bios.bootErrorMode != 0 ? "Off" : "On");
  number("Delay during POST", defaultsRead, mfc[46]);
  text("Spin Down Mode", defaultsRead, spinDownText(mfc[22]));
  text("Enable Ctrl-R", defaultsRead, mfc[28] != 0 ? "No" : "Yes");
  text("Enable Quasbo", defaultsRead, mfc[29] != 0 ? "Yes" : "No");
  text("Enable PreBoot CLI", defaultsRead, mfc[38] != 0 ? "No" : "Yes");
  text("Enable BIOS", biosRead, bios.biosDisabled != 0 ? "No" : "Yes");
  number("Max Drives to Spinup at One Time", propsRead, p[offsetof(VZ_CTLR_PROP, spinupDriveCount)]);
  setNumber(out, "Maximum number of direct attached drives to spin up in 1 min", ctrlInfo_->directSpinupCount);
  number("Delay Among Spinup Groups (sec)", propsRead, p[offsetof(VZ_CTLR_PROP, spinupDelay)]);
  text("Allow Boot with Preserved Cache", propsRead,
       (p[offsetof(VZ_CTLR_PROP, onOffProperties) + 1] & kQdxPropBootWithPreservedCache) != 0 ? "On" : "Off");
  if (defaultsRead != 0) return defaultsRead;
  return biosRead != 0 ? biosRead : propsRead;
}
