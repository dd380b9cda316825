// "/cx/ex show", "show all", "show status [extended]" and "show
// phyerrorcounters": the enclosure table, each enclosure's details, its
// SES element status pages, or the PHY error counters of its expander.
// "all" in place of the enclosure number names every enclosure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ProcessExit.h"

class CmdObject;
class Controller;
struct QdxExtEnclEntry;

namespace json {
class Object;
class Array;
}  // namespace json

// The Configuration diagnostic page of an enclosure as fetched, with where
// its primary subenclosure's type descriptor headers lie.
struct SESConfigPage {
  std::uint8_t page[1024];
  std::uint16_t headerOffset;
  std::uint8_t headerCount;
};

// One reported element: its 4-byte status element and the status code.
#pragma pack(push, 1)
struct ElemStatusEntry {
  std::uint8_t raw[4];
  std::uint32_t code;
};
#pragma pack(pop)
static_assert(sizeof(ElemStatusEntry) == 8);

// The basic status record, then its entries grouped by kind.
struct EnclStatus {
  std::uint32_t neededSize;
  std::uint32_t slotCount;
  std::uint32_t powerSupplyCount;
  std::uint32_t coolingCount;
  std::uint32_t tempSensorCount;
  std::uint32_t alarmCount;
  std::uint32_t escCount;
};
static_assert(sizeof(EnclStatus) == 28);
inline constexpr std::uint32_t kEnclStatusHead = sizeof(EnclStatus);

// The extended status record: its needed size and the number of possible
// elements of each element type (1 to 25 used), then the entries in
// element-type order.
struct EnclExStatus {
  std::uint32_t neededSize;
  std::uint8_t count[128];
};
static_assert(sizeof(EnclExStatus) == 132);
inline constexpr std::uint32_t kEnclExStatusHead = sizeof(EnclExStatus);

// An expander whose virtual PHY leads to an enclosure device.
struct EnclExpanderEntry {
  std::uint64_t sasAddress;
  std::uint16_t enclosureDeviceId;
  std::uint16_t phyCount;
};

// An expander PHY whose DISCOVER failed, with the failure's status.
struct UnreadExpanderPhy {
  std::uint64_t sasAddress;
  std::uint8_t phy;
  int status;
};

class ShowEncInfoCp : public RVCliRootCp {
 public:
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  // --- Enclosure list and detail tables ---
  // 0 done, -1 the command was reported and ends, -2 a Detailed Status row
  // was added for this enclosure.
  [[nodiscard]] int addEnclosureRow(const QdxExtEnclEntry& entry, json::Array& rows, RaidManager* manager);
  [[nodiscard]] int fillEnclosureDetails(const QdxExtEnclEntry& entry, json::Object& detail, RaidManager* manager);
  [[nodiscard]] int addAllEnclosureRows(CpController* controller, json::Array& rows);
  static void fillDetailedStatusRow(std::uint8_t controllerIndex, std::uint16_t enclosureId, int code,
                                    const std::string& text, json::Object& row);
  // The connector texts: 0, or the status of the first read they could
  // not make (out then holds what could be made of the rest).
  [[nodiscard]] static int getEnclosureConnectorText(std::uint16_t deviceId, std::uint16_t partnerId,
                                                     std::string* out, RaidManager* manager);
  [[nodiscard]] static int getDeviceConnectorText(std::uint16_t deviceId, std::string* out, RaidManager* manager);
  [[nodiscard]] static int getPortConnectorText(std::uint8_t port, std::string* out, RaidManager* manager);
  // A connector that cannot be read: its failed row for the enclosure.
  void addConnectorUnreadRow(std::uint16_t enclosureId, int status);
  static void joinPathTexts(const std::string& a, const std::string& b, std::string* out);
  [[nodiscard]] static int getFirstNumber(const std::string& text, long* out);
  // Whether the enclosure is multipathed, into *multipath: 0, or the status
  // of the read that could not be made (*multipath is then false and means
  // nothing).
  [[nodiscard]] static int isMultipathEnclosure(std::uint16_t deviceId, RaidManager* manager, bool* multipath);
  // Vendor (8), product (16), revision (4) and vendor-specific (20) texts
  // of the inquiry data in a drive-information record.
  static void getInquiryTexts(const std::uint8_t* record512, std::string* vendor, std::string* product,
                              std::string* revision, std::string* vendorSpecific);
  static void trimTrailingBlanks(std::string* text);
  static std::string getEnclosureLegend();

  // --- Enclosure status pages ---
  [[nodiscard]] int SESEnclRecvDiag(std::uint16_t deviceId, std::uint8_t pageCode, std::uint16_t length, std::uint8_t* out,
                      CpController* controller);
  [[nodiscard]] int SESEnclGetConfigPage(std::uint16_t deviceId, SESConfigPage* config, CpController* controller);
  // The position of an element's status element in the Enclosure Status
  // page, in full; 0 when the type is not announced.
  static std::uint32_t SESEnclGetElemOffset(const SESConfigPage& config, std::uint8_t type, std::uint8_t index);
  [[nodiscard]] int GetEnclStatusFunc(std::uint8_t controllerIndex, std::uint16_t deviceId, std::uint32_t size, std::uint8_t* record,
                        CpController* controller);
  [[nodiscard]] int GetEnclExStatusFunc(std::uint8_t controllerIndex, std::uint16_t deviceId, std::uint32_t size,
                          std::uint8_t* record, CpController* controller);
  int FillEnclBasicStatus(const SESConfigPage& config, std::uint8_t* record, std::uint32_t size,
                          const std::uint8_t* statusPage);
  int FillEnclStatus(const SESConfigPage& config, std::uint8_t* record, std::uint32_t size,
                     const std::uint8_t* statusPage);
  static void showEnclStatusTables(const std::uint8_t* record, std::uint32_t size, json::Object& target);
  static void showEnclExStatusTables(const std::uint8_t* record, std::uint32_t size, json::Object& target);
  static void setElemStatusText(std::uint32_t code, json::Object& row);

  // --- PHY error counters of the expanders ---
  [[nodiscard]] int DiscoverExpanderTopology(CpController* controller);
  static void addPhyErrorCounterRow(std::uint16_t enclosureId, std::uint8_t phy, const std::uint32_t counters[4],
                                    json::Object& row);
  static std::string getPhyErrorCounterLegend();
  const std::vector<EnclExpanderEntry>& getEnclosureExpanders() const { return expanders_; }

 private:
  // A report of a failing step: the command's document says Failure and
  // the command's status stays a failure.
  // readStatus: the status of the failed read the text names, which the
  // run exits with when it is the first (255 for one above a byte).
  int reportFailureText(const std::string& text, int status = -1, int readStatus = 0);
  // A status row names a failed read: the first decides the exit.
  void noteRowRead(int status) {
    if (rowReadStatus_ == 0) rowReadStatus_ = status;
  }
  // The exit status of a run whose report a failure text ended.
  int reportedExit() const { return failureExitStatus(reportedStatus_); }
  // The PHY counters of one enclosure (the enclosure step).
  void addEnclosurePhyCounters(std::uint16_t enclosureId, int runningStatus, RaidManager* manager);
  // The drive-information record of a device through its model object.
  [[nodiscard]] static int readDeviceRecord(std::uint16_t deviceId, std::uint8_t* record512, RaidManager* manager);
  [[nodiscard]] int statusReport(const QdxExtEnclEntry& entry, bool extended, CpController* controller, json::Object* out,
                   int* failure);

  bool failed_ = false;
  bool reportedFailure_ = false;
  int reportedStatus_ = 0;  // the first failed read a failure text named
  int rowReadStatus_ = 0;   // the first failed read a status row named
  bool phyRows_ = false;
  std::vector<EnclExpanderEntry> expanders_;
  // The first expander PHY count or PHY the walk could not read: an
  // enclosure it did not find may sit behind it.
  int walkUnread_ = 0;
  // Every expander PHY whose attached device the walk could not read.
  std::vector<UnreadExpanderPhy> unreadPhys_;
};
