// The Qdx controller data object: one per controller, built by the
// configuration manager for the model's Adapter element. It fetches the
// controller's records on first use and keeps them until it is destroyed,
// answers queries from them, writes changed records back on an explicit
// commit, and sends single firmware commands through Controller::execute.
// Used from the main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/services/ResultFunction.h"
#include "data/AdapterData.h"

class Controller;
class RaidElement;
class RaidElementId;
struct QdxBbuCapacityInfo;
struct QdxBbuProperties;
struct QdxBbuStatus;
struct QdxBiosData;
struct QdxCcSchedule;
struct QdxCcScheduleCompact;
struct QdxConnectorModes;
struct QdxCtrlInfo;
struct QdxMfcDefaults;
struct QdxPhyInfo;
struct QdxPrProperties;
struct QdxPrPropertiesCompact;
struct VZ_CTLR_PROP;
struct VZ_SAS_CONNECTORS;

// What the controller data needs of the RAID model, which supplies it (the
// model's registration sets it once at start-up). Unset links make the
// operations that need them return -1.
struct AdapterDataModelLinks {
  // The drive's firmware device id (PhysicalDevice::getDeviceId).
  ResultFunction<int(PhysicalDevice* drive, std::uint16_t* out)> getDriveDeviceId = nullptr;
  // The virtual drive as an element (for its id).
  ResultFunction<RaidElement*(VirtualDisk* vd)> getVdElement = nullptr;
  // The data object of the controller's Adapter (RaidManager::getInstance
  // and its adapter); -1 when the manager or the adapter is unavailable.
  ResultFunction<int(Controller* controller, AdapterData** out)> getAdapterData = nullptr;
};
void setAdapterDataModelLinks(const AdapterDataModelLinks& links);
const AdapterDataModelLinks& getAdapterDataModelLinks();

// The process-wide offset that discovery adds to the index base of each
// management back end's first controller.
void setControllerNumberingOffset(std::uint8_t offset);
std::uint8_t getControllerNumberingOffset();

class AdapterDataQdx : public AdapterData {
 public:
  // Fetches nothing.
  AdapterDataQdx(Controller* controller, RaidElementId* id);
  // Frees the kept records; writes nothing back.
  ~AdapterDataQdx() override;

  // An empty text: the controller data has no text summary.
  std::string toString() override;

#define QOV_ADAPTER_OP(adapterName, result, dataName, params, args) [[nodiscard]] result dataName params override;
#include "data/AdapterDataOperations.inc"
#undef QOV_ADAPTER_OP

  // Kept records: each fetched on first use (0 at once when held); a failed
  // fetch keeps nothing and returns its status.
  [[nodiscard]] int fetchCtrlInfo();
  // Whether the kept controller information was read since the controller
  // was last sent anything that may change it.
  bool ctrlInfoIsCurrent() const;
  // A copy of the controller information as the controller reports it now:
  // the kept record while it is current (fetched first when none is kept),
  // otherwise a new read into buffer, the kept record left as it is. The
  // buffer holds sizeof(QdxCtrlInfo) bytes and is zeroed first.
  [[nodiscard]] int copyCurrentCtrlInfo(void* buffer);
  [[nodiscard]] int fetchCtrlProperties();
  // Marks the kept properties record changed, for the next commit.
  void markPropertiesChanged() {
    propertiesChanged_ = true;
    ++propertyChanges_;
  }
  [[nodiscard]] int fetchBiosData();
  [[nodiscard]] int fetchMfcDefaults();
  [[nodiscard]] int fetchBbuStatus();
  // Whether a battery status read that answered `status` says there is no
  // battery: the controller's answer for an absent component, or a
  // controller information that lists none (read first).
  bool batteryAbsent(int status);
  [[nodiscard]] int fetchBbuCapacity();
  [[nodiscard]] int fetchBbuDesign();
  [[nodiscard]] int fetchBbuProperties();
  [[nodiscard]] int fetchConnectorModes();
  [[nodiscard]] int fetchConnectorList();
  [[nodiscard]] int fetchPhyInfo();
  // The patrol-read properties and the consistency-check schedule, in the
  // compact form when the controller information says so.
  [[nodiscard]] int fetchPrProperties();
  [[nodiscard]] int fetchCcSchedule();
  // Write the held form back at once; 1 when neither form is held.
  [[nodiscard]] int commitPrProperties();
  [[nodiscard]] int commitCcSchedule();
  // Reads the allowed-operations word again.
  [[nodiscard]] int readCfgAllowedOps();
  // Reads into the caller's buffer, kept nowhere: patrol-read status (16
  // bytes), schedule status (16), battery status (64), controller time (8).
  [[nodiscard]] int readCcStatus(void* buffer);
  [[nodiscard]] int readBbuStatus(void* buffer);
  [[nodiscard]] int readCtrlTime(void* buffer);

  // Sets "Policy", "Current" and "Default" of a row of the policies table.
  static void fillPolicyRow(const std::string& policy, const std::string& current,
                            const std::string& defaultText, json::Object* row);

 private:
  // One firmware command with a 12-byte mailbox; -1 without a controller.
  [[nodiscard]] int send(std::uint32_t opcode, const std::uint8_t (&mailbox)[12], void* data,
           std::uint32_t size);
  [[nodiscard]] int send(std::uint32_t opcode, void* data, std::uint32_t size);
  template <class R>
  [[nodiscard]] int fetchRecord(R*& field, std::uint32_t opcode);
  bool compactSchedules() const;

  // Controller information and properties fields by offset.
  const std::uint8_t* info() const;
  std::uint8_t* props() const;
  template <class T>
  [[nodiscard]] int infoFlag(std::size_t byte, unsigned bit, T* out);
  [[nodiscard]] int infoBits(std::size_t byte, std::uint8_t mask, std::uint8_t* out);
  [[nodiscard]] int infoByte(std::size_t offset, std::uint8_t* out);
  [[nodiscard]] int infoWord(std::size_t offset, std::uint16_t* out);
  [[nodiscard]] int infoText(std::size_t offset, std::size_t size, std::string* out);
  [[nodiscard]] int propByte(std::size_t offset, std::uint8_t* out);
  [[nodiscard]] int propWord(std::size_t offset, std::uint16_t* out);
  template <class T>
  [[nodiscard]] int propBit(std::size_t offset, unsigned mask, T* out);
  [[nodiscard]] int setPropByte(std::size_t offset, std::uint8_t value);
  [[nodiscard]] int setPropWord(std::size_t offset, std::uint16_t value);
  [[nodiscard]] int setPropBits(std::size_t offset, std::uint8_t mask, std::uint32_t value);
  [[nodiscard]] int imageVersion(const char* name, std::size_t nameLength, std::string* out);
  [[nodiscard]] int biosByte(std::size_t offset, std::uint8_t* out);
  [[nodiscard]] int setBiosByte(std::size_t offset, std::uint8_t value);
  [[nodiscard]] int bbuStatusFlag(unsigned bit, std::uint8_t* out);
  [[nodiscard]] int sendLockKeyText(std::uint32_t opcode, const char* text, std::uint8_t mode);
  [[nodiscard]] int phyEntry(std::uint32_t index, const std::uint8_t** entry);
  [[nodiscard]] int writePrField(std::size_t standardOffset, std::size_t compactOffset, std::uint32_t value,
                   std::size_t width);
  [[nodiscard]] int startTime(bool patrolRead, struct tm* out);
  [[nodiscard]] int aecFilter(std::uint32_t op, std::uint32_t mask, std::uint8_t argument);
  [[nodiscard]] int configPageRequest(std::uint8_t* block, std::uint32_t size);
  [[nodiscard]] int phyErrorCounters(std::uint32_t phy, void* out, bool pageModel);
  [[nodiscard]] int twoStepList(std::uint32_t opcode, const std::uint8_t (&mailbox)[12], std::uint32_t firstSize,
                  std::uint32_t entrySize, std::uint32_t headSize, std::uint8_t** out);
  std::uint8_t* ccScheduleBytes() const;
  std::uint8_t* prPropertiesBytes() const;
  // The size of the held form of the patrol-read settings.
  std::size_t prPropertiesSize() const;

  // Kept records, in this order; null until fetched.
  VZ_CTLR_PROP* properties_ = nullptr;
  VZ_EVT_LOG_INFO* eventInfo_ = nullptr;
  QdxBiosData* biosData_ = nullptr;
  QdxCtrlInfo* ctrlInfo_ = nullptr;
  std::uint32_t ctrlInfoChangeCount_ = 0;   // Controller::getChangeCount at the fetch
  QdxBbuStatus* bbuStatus_ = nullptr;
  QdxBbuCapacityInfo* bbuCapacity_ = nullptr;
  std::uint8_t* bbuDesign_ = nullptr;   // 64 bytes and a terminating zero
  QdxBbuProperties* bbuProperties_ = nullptr;
  QdxMfcDefaults* mfcDefaults_ = nullptr;
  QdxPrProperties* prProperties_ = nullptr;
  QdxPrPropertiesCompact* prPropertiesCompact_ = nullptr;
  std::uint32_t allowedOps_ = 0;
  QdxConnectorModes* connectorModes_ = nullptr;
  VZ_SAS_CONNECTORS* connectorList_ = nullptr;
  QdxCcSchedule* ccSchedule_ = nullptr;
  QdxCcScheduleCompact* ccScheduleCompact_ = nullptr;
  QdxPhyInfo* phyInfo_ = nullptr;
  char batteryFru_[32] = {};
  // The kept properties record took a change since it was read or last
  // written: only then does the commit write it, so that a settings command
  // whose options all send commands of their own writes no record.
  bool propertiesChanged_ = false;
  // Every change of the kept properties record counts up, written or not.
  std::uint32_t propertyChanges_ = 0;
  bool connectorModesChanged_ = false;
  bool biosDataChanged_ = false;
};
