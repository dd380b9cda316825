// AdapterDataQdx: the self-check diagnostic, the boot section of the
// controller report and the policy-row builder. Members are set by name in
// a fixed order; the order is part of the report.
#include <algorithm>
#include <new>

#include "data/AdapterDataQdx.h"
#include "data/AdapterDataQdxSupport.h"
#include "cli/services/DocumentTree.h"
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

// A failing fetch ends the section with its status; the members set before
// it stay.
int AdapterDataQdx::printBootSettings(json::Object* section) {
  if (section == nullptr) return -1;
  json::Object& out = *section;
  if (int status = fetchMfcDefaults()) return status;
  if (int status = fetchCtrlInfo()) return status;
  const auto* mfc = reinterpret_cast<const std::uint8_t*>(mfcDefaults_);
  setNumber(out, "BIOS Enumerate VDs", mfc[32]);
  if (int status = fetchBiosData()) return status;
  setText(out, "Stop BIOS on Error", biosData_->bootErrorMode != 0 ? "Off" : "On");
  setNumber(out, "Delay during POST", mfc[46]);
  setText(out, "Spin Down Mode", spinDownText(mfc[22]));
  setText(out, "Enable Ctrl-R", mfc[28] != 0 ? "No" : "Yes");
  setText(out, "Enable Quasbo", mfc[29] != 0 ? "Yes" : "No");
  setText(out, "Enable PreBoot CLI", mfc[38] != 0 ? "No" : "Yes");
  setText(out, "Enable BIOS", biosData_->biosDisabled != 0 ? "No" : "Yes");
  if (int status = fetchCtrlProperties()) return status;
  setNumber(out, "Max Drives to Spinup at One Time", props()[offsetof(VZ_CTLR_PROP, spinupDriveCount)]);
  setNumber(out, "Maximum number of direct attached drives to spin up in 1 min", ctrlInfo_->directSpinupCount);
  setNumber(out, "Delay Among Spinup Groups (sec)", props()[offsetof(VZ_CTLR_PROP, spinupDelay)]);
  setText(out, "Allow Boot with Preserved Cache",
          (props()[offsetof(VZ_CTLR_PROP, onOffProperties) + 1] & kQdxPropBootWithPreservedCache) != 0 ? "On"
                                                                                                      : "Off");
  return 0;
}
