// "/cx/bbu show [all|status|learn|properties|modes|gasgauge ...]" and the
// same on "/cx/qv" (the Sorvanique cache-protection module): the records of
// the fitted unit are read once, the object named is checked against the
// unit, and the reports asked for add their sections, in a fixed order.
// The controller summary uses addBbuSummary on a fresh processor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/services/DocumentTree.h"
#include "cli/framework/RVCliRootCp.h"
#include "qdx/QdxBattery.h"

class Adapter;
class CmdObject;
class Controller;

class RaidManager;

class SwBbuCp : public RVCliRootCp {
 public:
  SwBbuCp();
  ~SwBbuCp() override;

  // A processor for every controller type.
  static CommandProcessor* create(unsigned short controllerType);
  // {30}
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // ---- rows and commands ----
  // Status 0: an ordinary row {"Property", "Value"} in propertyRow; else a
  // failure row {"Ctrl", "Status", "Property", "ErrMsg", "ErrCd"} in
  // failureRow. The caller appends it.
  void addRow(int status, const std::string& property, const std::string& value,
              const std::string& errMsg);
  // The same with a number as the value.
  void addNumberRow(int status, const std::string& property, long value, const std::string& errMsg);
  // One battery command with all mailbox words 0 and the opcode's standard
  // length; the firmware status.
  [[nodiscard]] int sendBbuCommand(std::uint32_t opcode, void* data, CpController* controller);

  // ---- reports ----
  int showStatus(CpController* controller);
  void buildStatusSections(Controller* controller);
  int showCapacity();
  [[nodiscard]] int showModes(CpController* controller);
  // Reads the battery mode list (entries beyond what was fetched are never
  // read); 0 or the failing status.
  [[nodiscard]] static int getModeList(CpController* controller, std::vector<QdxBbuModeEntry>* out);
  void buildModesSection(const std::vector<QdxBbuModeEntry>& modes);
  int showLearn(CpController* controller);
  int showDesignInfo();
  void buildDesignInfoSection();
  int showProperties();
  void buildPropertiesSection();
  void addCapacityRows();
  [[nodiscard]] int showGasGauge(Controller* controller, CmdObject* command);
  [[nodiscard]] int buildGasGaugeSection(Controller* controller, CmdObject* command);

  // The battery summary row (section "BBU_Info" or "Sorvanique_Info" of
  // target); works on a fresh processor. The status of the last query.
  [[nodiscard]] int addBbuSummary(CpController* controller, json::Object& target);

  // The OEM identifier; the variable is left as it is when it cannot be
  // read. 0, else the read's status.
  [[nodiscard]] int getOemId(std::uint32_t* out);
  // The two legend lines of the battery's current mode; 1 when they are
  // to be shown.
  [[nodiscard]] int getDesignModeText(CpController* controller, std::string* line1, std::string* line2);

  static void formatLearnTime(std::uint32_t firmwareTime, char* out);
  // The name of a battery type code 0-5 (0 no battery); empty for others.
  static const char* batteryTypeName(std::uint8_t type);

 private:
  int failureExit(int status, const std::string& message);
  // Reads the configuration again, finds the adapter and its OEM id; 0,
  // else the failure's exit after the read that failed was named.
  int openController(RaidManager* manager);
  // Puts the collected rows under the name and starts a new section.
  void emitSection(const std::string& name);
  void appendRow() { propertyRows.insert(propertyRow); }
  std::string typeText() const;
  std::uint8_t batteryType() const { return bbuStatus.batteryType; }

  Adapter* adapter = nullptr;
  CpController* cpController = nullptr;
  QdxBbuStatus bbuStatus{};
  QdxBbuDesignInfo designInfo{};
  QdxBbuCapacityInfo capacityInfo{};
  std::uint8_t batteryFru[32] = {};
  QdxBbuProperties bbuProperties{};
  QdxBbuModulePage moduleInfo1{};
  QdxBbuModulePage moduleInfo2{};
  std::uint8_t controllerIndex = 0;
  json::Object failureRow;
  json::Object propertyRow;
  json::Array failureRows;
  json::Array propertyRows;
  std::string workText;
  bool designValid = true;
  bool capacityValid = true;
  bool propertiesValid = true;
  bool moduleInfo1Valid = false;
  bool moduleInfo2Valid = false;
  bool fruValid = true;
  // A record the shown view uses that could not be read: its failure row
  // goes to the detailed status and the first one's status is the result.
  void noteUnread(int status, const std::string& property, const std::string& message);
  int firstUnread = 0;
  std::string resultText;
  std::uint32_t oemId = 0;
  // The status of the OEM id's read. The id picks only the wording of a few
  // values: with it unread those are marked, the rest is shown, and the
  // read is named once (oemNoted) when a shown value depended on it.
  int oemRead = 0;
  bool oemMarked = false;
  bool oemNoted = false;
  // The value's text, or the unread mark (noted) when the OEM id it depends
  // on could not be read.
  std::string oemWorded(const std::string& value);
  void noteOemUnread();
  bool isSorvanique = false;
};
