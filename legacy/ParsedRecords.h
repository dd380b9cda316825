// The parsed records of the older syntax: one per command and addressed
// adapter, built by the parsers and read by the older-syntax processors.
// A record holds copies of what it needs (texts, logical-drive lists, owned
// drive lists); an enclosure:slot list of a command line is shared by its
// records and their clones and freed by the last of them (SharedDriveList).
// Records are built with their command id and controller index; the parser
// then fills the fields. clone (create) copies every field: texts and owned
// lists are copied again, a shared list is counted once more.
#pragma once

#include <cstdint>
#include <ctime>
#include <new>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/frontend/ParsedObject.h"
#include "legacy/ParserUtil.h"

// Clone through the copy constructor of the most derived class.
template <class D, class Base = ParsedObject>
class Record : public Base {
 public:
  using Base::Base;
  ParsedObject* create() const override {
    return new (std::nothrow) D(static_cast<const D&>(*this));
  }
};

// Commands whose records carry nothing but the command and the adapter.
#define QOV_PLAIN_RECORD(Name)                                                            \
  class Name : public Record<Name> {                                                      \
   public:                                                                                \
    Name(std::uint16_t commandId, std::uint8_t controllerIndex)                           \
        : Record(commandId, controllerIndex) {}                                           \
  };

QOV_PLAIN_RECORD(AdpGetPciInfoParsedObject)
QOV_PLAIN_RECORD(AdpNameParsedObject)
QOV_PLAIN_RECORD(AdpCacheFlushParsedObject)
QOV_PLAIN_RECORD(AdpDowngradeParsedObject)
QOV_PLAIN_RECORD(AdpRestartParsedObject)
QOV_PLAIN_RECORD(PhyErrCtParsedObject)
QOV_PLAIN_RECORD(AdpShutDownParsedObject)
QOV_PLAIN_RECORD(AdpAllInOneLogParsedObject)
QOV_PLAIN_RECORD(AdpFacDefSetPo)
QOV_PLAIN_RECORD(ObjNumberParsedObject)
QOV_PLAIN_RECORD(CfgDsplyParsedObject)
QOV_PLAIN_RECORD(FreeSpaceInfoParsedObject)
QOV_PLAIN_RECORD(LdPdInfoParsedObject)
QOV_PLAIN_RECORD(PdListParsedObject)
QOV_PLAIN_RECORD(EncInfoParsedObject)

// -AdpAllInfo and -AdpBatTest; the base of the SAS-address, sub-OEM-id and
// PHY-information records.
class AdpAllInfoParsedObject : public Record<AdpAllInfoParsedObject> {
 public:
  AdpAllInfoParsedObject(std::uint16_t commandId, std::uint8_t controllerIndex)
      : Record(commandId, controllerIndex) {}
};

// The count of controllers is answered by the dispatcher itself.
class AdpCountParsedObject : public ParsedObject {
 public:
  explicit AdpCountParsedObject(std::uint16_t commandId) : ParsedObject(commandId, kNoController) {}
  ParsedObject* create() const override { return nullptr; }
};

// ---- Records with a logical-drive list ----------------------------------

class LdParsedObject : public Record<LdParsedObject> {
 public:
  LdParsedObject(std::uint16_t commandId, std::uint8_t controllerIndex,
                 const ArrayList<std::uint8_t>& lds)
      : Record(commandId, controllerIndex), ldList(lds) {}
  std::uint8_t getLdCount() const { return static_cast<std::uint8_t>(ldList.getCount()); }
  std::uint8_t getLd(std::uint8_t index) const { return index < ldList.getCount() ? ldList.get(index) : 0; }
  ArrayList<std::uint8_t> ldList;
};

#define QOV_LD_RECORD(Name)                                                               \
  class Name : public Record<Name, LdParsedObject> {                                      \
   public:                                                                                \
    Name(std::uint16_t commandId, std::uint8_t controllerIndex,                           \
         const ArrayList<std::uint8_t>& lds)                                              \
        : Record(commandId, controllerIndex, lds) {}

QOV_LD_RECORD(LdMakeSecureParsedObject)
};
QOV_LD_RECORD(LdBBMClearParsedObject)
};
QOV_LD_RECORD(LdExpansionInfoParsedObject)
};
QOV_LD_RECORD(LdBbtEntriesParsedObject)
};
QOV_LD_RECORD(LdExpansionParsedObject)
  std::uint8_t getExpansionAmount() const { return expansionAmount; }
  std::uint8_t getDontExpandArray() const { return dontExpandArray; }
  std::uint8_t expansionAmount = 0;
  std::uint8_t dontExpandArray = 0;
};
QOV_LD_RECORD(LdPowerPolicyParsedObject)
  std::uint16_t getPowerPolicy() const { return powerPolicy; }
  std::uint16_t powerPolicy = 0;
};
QOV_LD_RECORD(LdMirrorParsedObject)
  std::uint8_t getDataSource() const { return dataSource; }
  std::uint8_t force = 0;
  std::uint8_t dataSource = 255;
};
QOV_LD_RECORD(LdVfMapParsedObject)
  std::uint8_t getForce() const { return force; }
  std::uint8_t force = 0;
};
QOV_LD_RECORD(LdVfMapSetParsedObject)
  std::uint16_t getAccess() const { return access; }
  std::uint16_t getVfNumber() const { return vfNumber; }
  std::uint16_t access = 0;
  std::uint16_t vfNumber = 0;
};
QOV_LD_RECORD(LdInfoParsedObject)
  std::uint8_t getForce() const { return force; }
  std::uint8_t force = 0;
};
QOV_LD_RECORD(LdOperationParsedObject)
  std::uint16_t getAction() const { return action; }
  std::uint8_t full = 0;
  std::uint8_t force = 0;
  std::uint16_t action = 0;
};
QOV_LD_RECORD(LdPropParsedObject)
  std::uint16_t getPropertyId() const { return propertyId; }
  std::uint16_t getNumber() const { return number; }
  std::uint8_t getForce() const { return force; }
  const char* getName() const { return name.c_str(); }
  std::uint8_t immediate = 0;
  std::uint8_t force = 0;
  std::uint16_t number = 0;
  std::uint16_t propertyId = 0xFFFF;
  std::string name;
};
QOV_LD_RECORD(SecureErasePo)
  std::uint16_t getAction() const { return action; }
  std::uint16_t getEraseType() const { return eraseType; }
  std::uint8_t getPatternA() const { return patternA; }
  std::uint8_t getPatternB() const { return patternB; }
  EnclSlotList* getDriveList() const { return driveList.get(); }
  std::uint16_t eraseType = 0;
  std::uint8_t patternA = 0;
  std::uint8_t patternB = 0;
  // Which patterns were typed: a pattern of eight zeros is a pattern too.
  std::uint8_t patternAGiven = 0;
  std::uint8_t patternBGiven = 0;
  SharedDriveListRef driveList;
  std::uint8_t deleteVd = 0;
  std::uint16_t action = 0;
};

#undef QOV_LD_RECORD

// ---- Adapter records ----------------------------------------------------

class ShowSummaryPo : public Record<ShowSummaryPo> {
 public:
  using Record::Record;
  std::string getFileName() const { return fileName; }
  std::uint8_t toFile = 0;
  std::string fileName;
};

class CliVersionPo : public Record<CliVersionPo> {
 public:
  using Record::Record;
  std::uint8_t getVersionTarget() const { return versionTarget; }
  std::uint8_t versionTarget = 0;
};

class AdpCmpInfoParsedObject : public Record<AdpCmpInfoParsedObject> {
 public:
  using Record::Record;
  std::uint8_t getCheckType() const { return checkType; }
  std::string getCheckText() const { return checkText; }
  std::int32_t getCheckValue() const { return checkValue; }
  std::uint8_t checkType = 0;
  std::string checkText = " ";
  std::int32_t checkValue = 0;
};

class AdpPropertyPo : public Record<AdpPropertyPo> {
 public:
  using Record::Record;
  std::uint16_t getPropertyId() const { return propertyId; }
  std::uint32_t getValue() const { return value; }
  std::uint8_t getMaxFlushLines() const { return maxFlushLines; }
  std::uint32_t getNumIosToOrder() const { return numIosToOrder; }
  std::uint8_t getMaxPdLatencyMs() const { return maxPdLatencyMs; }
  std::uint16_t propertyId = 255;
  std::uint32_t value = 0xFFFFFFFFu;
  std::uint8_t maxFlushLines = 255;
  std::uint32_t numIosToOrder = 255;  // also the time of DISABLELDPS
  std::uint8_t maxPdLatencyMs = 255;
  // Which of the three were typed: 255 is a value like any other.
  std::uint8_t maxFlushLinesGiven = 0;
  std::uint8_t numIosToOrderGiven = 0;
  std::uint8_t maxPdLatencyMsGiven = 0;
};

class AdpFwFlashPo : public Record<AdpFwFlashPo> {
 public:
  using Record::Record;
  std::string getFileName() const { return fileName; }
  std::uint8_t getFwType() const { return fwType; }
  std::uint8_t getResetNow() const { return resetNow; }
  std::uint8_t getNoSignatureCheck() const { return noSignatureCheck; }
  std::uint8_t getNoVersionCheck() const { return noVersionCheck; }
  std::string fileName;
  std::uint8_t fwType = 0;
  std::uint8_t resetNow = 0;
  std::uint8_t noSignatureCheck = 0;
  std::uint8_t noVersionCheck = 0;
};

class AdpFactorySettingsPo : public Record<AdpFactorySettingsPo> {
 public:
  using Record::Record;
  std::string getFileName() const { return fileName; }
  std::uint8_t getSettingsMask() const { return settingsMask; }
  std::string fileName;
  std::uint8_t settingsMask = 0;
};

// A record that carries only a file name.
#define QOV_FILE_RECORD(Name)                                                             \
  class Name : public Record<Name> {                                                      \
   public:                                                                                \
    using Record::Record;                                                                 \
    std::string getFileName() const { return fileName; }                                  \
    std::string fileName;                                                                 \
  };
QOV_FILE_RECORD(PelorvixBbuSetDateParsedObject)
QOV_FILE_RECORD(AdpMfgSetPo)
QOV_FILE_RECORD(AdpSetVerifyPo)
QOV_FILE_RECORD(CfgSaveRestorePo)
#undef QOV_FILE_RECORD

class MuxModeParsedObject : public Record<MuxModeParsedObject> {
 public:
  using Record::Record;
  std::uint16_t getMode() const { return mode; }
  std::uint8_t getConnectorCount() const { return static_cast<std::uint8_t>(connectors.getCount()); }
  std::uint8_t getConnector(std::uint8_t index) const {
    return index < connectors.getCount() ? connectors.get(index) : 255;
  }
  std::uint16_t mode = 0;
  ArrayList<std::uint8_t> connectors{4};  // 255: every connector
};

class PdMappingParsedObject : public Record<PdMappingParsedObject> {
 public:
  using Record::Record;
  std::uint16_t getOption() const { return option; }
  std::uint16_t option = 0;
};

class AdpCCSchedParsedObject : public Record<AdpCCSchedParsedObject> {
 public:
  AdpCCSchedParsedObject(std::uint16_t commandId, std::uint8_t controllerIndex)
      : Record(commandId, controllerIndex), startTime() {}
  std::uint32_t getOperation() const { return operation; }
  std::uint32_t getMode() const { return mode; }
  std::uint32_t getDelay() const { return delay; }
  const std::tm* getStartTime() const { return &startTime; }
  // Null when no logical drive is excluded.
  const ArrayList<std::uint8_t>* getExcludedLdList() const {
    return excludedLds.getCount() > 0 ? &excludedLds : nullptr;
  }
  std::uint32_t operation = 4;
  std::uint32_t mode = 3;
  std::uint32_t delay = 0xFFFFFFFFu;
  std::tm startTime;
  ArrayList<std::uint8_t> excludedLds{4};
};

// Security keys and pass phrases: wiped when the record goes.
class LockKeyParsedObject : public Record<LockKeyParsedObject> {
 public:
  using Record::Record;
  // Secrets are handed out by reference: a copy would outlive the wipe.
  const std::string& getSecurityKey() const { return securityKey.str(); }
  const std::string& getPassphrase() const { return passphrase.str(); }
  const std::string& getOldSecurityKey() const { return oldSecurityKey.str(); }
  std::string getKeyId() const { return keyId; }
  SecretText securityKey;
  SecretText passphrase;
  SecretText oldSecurityKey{" "};
  std::string keyId;
  std::uint8_t useEkms = 0;
  std::uint8_t oldIsPassphrase = 0;
};

class DestroyLockKeyParsedObject : public Record<DestroyLockKeyParsedObject> {
 public:
  using Record::Record;
  std::uint8_t force = 0;
  std::uint8_t deleteKey = 0;
};

class AdPdKeyIDGetSetParsedObject : public Record<AdPdKeyIDGetSetParsedObject> {
 public:
  using Record::Record;
  EnclSlotList* getDriveList() const { return driveList.get(); }
  std::string getKeyId() const { return keyId; }
  SharedDriveListRef driveList;
  std::string keyId = " ";
};

class AdpSettingsPo : public Record<AdpSettingsPo> {
 public:
  using Record::Record;
  std::uint8_t getOperation() const { return operation; }
  std::string getFileName() const { return fileName; }
  std::string fileName;
  std::uint8_t operation = 0;
};

class AdAECPo : public Record<AdAECPo> {
 public:
  using Record::Record;
  std::uint8_t getAction() const { return action; }
  std::uint8_t getCaptureMode() const { return captureMode; }
  std::uint8_t getGroup() const { return group; }
  std::uint32_t getNumEvents() const { return numEvents; }
  std::uint32_t getFilterMask() const { return filterMask; }
  std::string getFileName() const { return fileName; }
  std::string fileName = "VZAEC.dat";
  std::uint8_t action = 0;
  std::uint8_t captureMode = 0;
  std::uint8_t group = 0;
  std::uint32_t numEvents = 0;
  std::uint32_t filterMask = 0;
};

class AdpPhySetLinkSpeedParsedObject : public Record<AdpPhySetLinkSpeedParsedObject> {
 public:
  using Record::Record;
  std::uint8_t getPhy() const { return phy; }
  std::uint8_t getLinkSpeed() const { return linkSpeed; }
  std::uint8_t phy = 0;
  std::uint8_t linkSpeed = 0;
};

class PciLinkSpeedParsedObject : public Record<PciLinkSpeedParsedObject> {
 public:
  using Record::Record;
  std::uint8_t getLinkSpeed() const { return linkSpeed; }
  std::uint8_t linkSpeed = 0;
};

class DpmStatParsedObject : public Record<DpmStatParsedObject> {
 public:
  using Record::Record;
  void setStatType(std::uint16_t type) { statType = type; }
  std::uint16_t getOperation() const { return operation; }
  std::uint16_t getStatType() const { return statType; }
  EnclSlotList* getDriveList() const { return driveList.get(); }
  std::uint16_t operation = 0;
  std::uint16_t statType = 255;
  SharedDriveListRef driveList;
};

class PerfMonParsedObject : public Record<PerfMonParsedObject> {
 public:
  using Record::Record;
  std::uint8_t getOperation() const { return operation; }
  std::uint8_t getOptionKind() const { return optionKind; }
  std::uint16_t getOptionValue() const { return optionValue; }
  std::string getFileName() const { return fileName; }
  std::uint8_t operation = 0;
  std::uint8_t optionKind = 0;
  std::uint16_t optionValue = 0;
  std::string fileName;
};

class AdpHwDevicePo : public Record<AdpHwDevicePo> {
 public:
  using Record::Record;
  std::string getFileName() const { return fileName; }
  std::uint8_t getDeviceType() const { return deviceType; }
  std::uint8_t getBusNumber() const { return busNumber; }
  std::uint8_t getSlaveAddr() const { return slaveAddr; }
  std::uint8_t getIsWrite() const { return isWrite; }
  std::uint32_t getStartOffset() const { return startOffset; }
  std::uint32_t getTransferSize() const { return transferSize; }
  std::string fileName;
  std::uint8_t deviceType = 255;
  std::uint8_t busNumber = 255;
  std::uint8_t slaveAddr = 255;
  std::uint8_t isWrite = 0;
  std::uint32_t startOffset = 0;
  std::uint32_t transferSize = 0xFFFFFFFFu;
};

class AdpUpdtPersPgPo : public Record<AdpUpdtPersPgPo> {
 public:
  using Record::Record;
  std::string getFileName() const { return fileName; }
  std::uint8_t getNoSigCheck() const { return noSigCheck; }
  std::uint8_t getNoVerCheck() const { return noVerCheck; }
  std::uint8_t getClear() const { return clear; }
  std::string fileName;
  std::uint8_t noSigCheck = 0;
  std::uint8_t noVerCheck = 0;
  std::uint8_t clear = 0;
};

class AdpNvramManipPo : public Record<AdpNvramManipPo> {
 public:
  using Record::Record;
  std::string getFileName() const { return fileName; }
  std::uint8_t getOperation() const { return operation; }
  std::uint32_t getStartOffset() const { return startOffset; }
  std::uint32_t getEndOffset() const { return endOffset; }
  std::string fileName;
  std::uint8_t operation = 0;
  std::uint32_t startOffset = 0;
  std::uint32_t endOffset = 0;
};

class AdpSasAddressParsedObject : public Record<AdpSasAddressParsedObject, AdpAllInfoParsedObject> {
 public:
  using Record::Record;
  std::uint64_t getSasAddress() const { return sasAddress; }
  std::uint64_t sasAddress = 0;
};

class AdpSetSubOemIdParsedObject : public Record<AdpSetSubOemIdParsedObject, AdpAllInfoParsedObject> {
 public:
  using Record::Record;
  std::uint64_t getSubOemId() const { return subOemId; }
  std::uint64_t subOemId = 0;
};

class AdpPhyInfoParsedObject : public Record<AdpPhyInfoParsedObject, AdpAllInfoParsedObject> {
 public:
  using Record::Record;
  std::uint8_t getPhy() const { return phy; }
  std::uint8_t phy = 0;
};

class AdpVPDPo : public Record<AdpVPDPo> {
 public:
  using Record::Record;
  std::string getFileName() const { return fileName; }
  std::uint8_t fileGiven = 0;
  std::string fileName;
};

class AdpBiosParsedObject : public Record<AdpBiosParsedObject> {
 public:
  using Record::Record;
  std::uint16_t getAction() const { return action; }
  std::uint16_t action = 0;
};

class AdpAutoRbldParsedObject : public Record<AdpAutoRbldParsedObject> {
 public:
  using Record::Record;
  std::uint16_t getAction() const { return action; }
  std::uint16_t action = 0;
};

// The first clone of a run starts the output file, every later one appends.
class AdpEventLogPo : public ParsedObject {
 public:
  using ParsedObject::ParsedObject;
  ParsedObject* create() const override;
  std::string getFileName() const { return fileName; }
  std::uint8_t getAction() const { return action; }
  std::uint8_t getClassFlags() const { return classFlags; }
  std::uint8_t getAppendToFile() const { return appendToFile; }
  std::uint16_t getLatestCount() const { return latestCount; }
  const ArrayList<std::uint8_t>* getLdList() const { return &ldList; }
  std::string fileName;
  std::uint8_t action = 0;
  std::uint8_t classFlags = 0;
  std::uint8_t appendToFile = 0;
  std::uint16_t latestCount = 0;
  ArrayList<std::uint8_t> ldList{4};
};
// Resets the one-shot flag of the event-log clones (tests run several
// command lines in one process).
void resetEventLogCloneFlag();

class AdpBbuPo : public Record<AdpBbuPo> {
 public:
  using Record::Record;
  std::string getFileName() const { return fileName; }
  std::uint8_t getAction() const { return action; }
  std::uint32_t getOffset() const { return offset; }
  std::uint32_t getNumBytes() const { return numBytes; }
  std::uint8_t getScheduleAction() const { return scheduleAction; }
  const std::uint8_t* getStartTime() const { return startTime; }
  std::uint8_t dayOfWeek = 0xFF;
  std::string fileName;
  std::uint8_t action = 10;
  std::uint32_t offset = 0;
  std::uint32_t numBytes = 0;
  std::uint8_t scheduleAction = 0;
  // u16 0xFFFF, u16 0, the learn start hour, three bytes 0.
  std::uint8_t startTime[8] = {0xFF, 0xFF, 0, 0, 0xFF, 0, 0, 0};
};

class AppVersionParsedObject : public ParsedObject {
 public:
  AppVersionParsedObject(std::uint16_t commandId, std::uint8_t controllerIndex, std::string topic)
      : ParsedObject(commandId, controllerIndex), helpTopic(std::move(topic)) {}
  ParsedObject* create() const override { return nullptr; }
  std::string getHelpTopic() const { return helpTopic; }
  std::string getHelpKeyword() const { return helpTopic; }
  std::string helpTopic;
};

struct AdpDateTime {
  std::uint16_t year = 0xFFFF;
  std::uint8_t month = 0;
  std::uint8_t day = 0;
  std::uint8_t hour = 0xFF;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
};

class AdpTimeParsedObject : public Record<AdpTimeParsedObject> {
 public:
  using Record::Record;
  // 1 (record untouched) when the line held no date.
  [[nodiscard]] int getDateTime(AdpDateTime* out) const {
    if (dateTime.year == 0xFFFF) return 1;
    *out = dateTime;
    return 0;
  }
  AdpDateTime dateTime;
};

class AdpPrParsedObject : public Record<AdpPrParsedObject> {
 public:
  AdpPrParsedObject(std::uint16_t commandId, std::uint8_t controllerIndex)
      : Record(commandId, controllerIndex), startTime() {}
  std::uint16_t getAction() const { return action; }
  std::uint16_t getNumber() const { return number; }
  const std::tm* getStartTime() const { return &startTime; }
  std::uint16_t action = 0;
  std::uint16_t number = 255;
  std::tm startTime;
};

class AdpDiagParsedObject : public Record<AdpDiagParsedObject> {
 public:
  using Record::Record;
  std::uint32_t getDiagTime() const { return diagTime; }
  std::uint32_t diagTime = 20;
};

class AdpTTYLogPo : public Record<AdpTTYLogPo> {
 public:
  using Record::Record;
  std::uint8_t getAction() const { return action; }
  std::uint8_t action = 15;
};

// ---- Drive records ------------------------------------------------------

// A record over the command line's shared drive list.
#define QOV_SHARED_LIST_GETTER \
  EnclSlotList* getDriveList() const { return driveList.get(); }

class PdOffLineParsedObject : public Record<PdOffLineParsedObject> {
 public:
  using Record::Record;
  QOV_SHARED_LIST_GETTER
  std::uint8_t force = 0;
  SharedDriveListRef driveList;
};

class PdFwDownloadPo : public Record<PdFwDownloadPo> {
 public:
  using Record::Record;
  QOV_SHARED_LIST_GETTER
  std::string getFileName() const { return fileName; }
  std::uint8_t getSataBridge() const { return sataBridge; }
  std::uint8_t getOffline() const { return offline; }
  std::uint8_t getForceActivate() const { return forceActivate; }
  std::uint8_t getEncDevId() const { return encDevId; }
  std::uint32_t getMode() const { return mode; }
  std::string fileName;
  std::uint8_t sataBridge = 0;
  std::uint8_t offline = 0;
  std::uint8_t forceActivate = 0;
  std::uint8_t encDevId = 0;
  std::uint32_t mode = 7;
  SharedDriveListRef driveList;
};

class PdReprovisionParsedObject : public Record<PdReprovisionParsedObject> {
 public:
  using Record::Record;
  QOV_SHARED_LIST_GETTER
  std::uint16_t getCommandType() const { return getCommandId(); }
  std::uint8_t force = 0;
  SharedDriveListRef driveList;
};

class PdInfoParsedObject : public Record<PdInfoParsedObject> {
 public:
  using Record::Record;
  QOV_SHARED_LIST_GETTER
  SharedDriveListRef driveList;
};

class PdReplaceMissingParsedObject : public Record<PdReplaceMissingParsedObject, PdInfoParsedObject> {
 public:
  using Record::Record;
  std::uint8_t getArray() const { return array; }
  std::uint8_t getRow() const { return row; }
  std::uint8_t array = 0;
  std::uint8_t row = 0;
};

class PdPrpRmvParsedObject : public Record<PdPrpRmvParsedObject> {
 public:
  using Record::Record;
  QOV_SHARED_LIST_GETTER
  std::uint8_t undo = 0;
  SharedDriveListRef driveList;
};

class PdClrParsedObject : public Record<PdClrParsedObject> {
 public:
  using Record::Record;
  QOV_SHARED_LIST_GETTER
  std::uint8_t action = 0;
  SharedDriveListRef driveList;
};

class AdpBootDriveParsedObject : public Record<AdpBootDriveParsedObject> {
 public:
  using Record::Record;
  QOV_SHARED_LIST_GETTER
  void setLd(std::uint8_t number) {
    if (action == 150 || action == 151 || action == 471) ld = number;
  }
  std::uint16_t getAction() const { return action; }
  std::uint8_t getLd() const { return ld; }
  std::uint16_t action = 0;
  std::uint8_t ld = 255;
  SharedDriveListRef driveList;
};

class LdReconstructParsedObject : public Record<LdReconstructParsedObject> {
 public:
  using Record::Record;
  QOV_SHARED_LIST_GETTER
  std::uint16_t getAction() const { return action; }
  std::uint16_t getAddOrRemove() const { return addOrRemove; }
  std::uint8_t getLd() const { return ld; }
  std::uint8_t getRaidLevel() const { return raidLevel; }
  std::uint8_t force = 0;
  std::uint16_t action = 0xFFFF;
  std::uint16_t addOrRemove = 0xFFFF;
  std::uint8_t ld = 0;
  std::uint8_t raidLevel = 255;
  SharedDriveListRef driveList;
};
#undef QOV_SHARED_LIST_GETTER

class PdCopyBackParsedObject : public Record<PdCopyBackParsedObject> {
 public:
  using Record::Record;
  std::uint16_t getOperation() const { return operation; }
  PdIdList driveIds;
  std::uint16_t operation = 0;
};

class PdDffProvPo : public Record<PdDffProvPo> {
 public:
  using Record::Record;
  PdIdList drives;
  std::int32_t newLba = 0;
};

class PdReMfPo : public Record<PdReMfPo> {
 public:
  using Record::Record;
  std::string getMfbFile() const { return mfb; }
  std::string getDfwFile() const { return dfw; }
  std::string getDformatFile() const { return dformat; }
  std::string getDidFile() const { return did; }
  std::string getDcduFile() const { return dcdu; }
  std::string getDcfFile() const { return dcf; }
  PdIdList drives;
  std::uint8_t fiveFiles = 0;
  std::uint8_t threeFiles = 0;
  std::string mfb, dfw, dformat, did, dcdu, dcf;
};

class PdHspParsedObject : public Record<PdHspParsedObject> {
 public:
  using Record::Record;
  PdIdList drives;
  OwnedList<unsigned char> arrays;
  std::uint8_t enclosureAffinity = 0;
  std::uint8_t dedicated = 0;
  std::uint8_t revertible = 1;
  std::uint32_t setOrRemove = 1;
};

class PdOnLineParsedObject : public Record<PdOnLineParsedObject> {
 public:
  using Record::Record;
  std::uint8_t getAction() const { return action; }
  std::uint8_t getLocateAction() const { return locateAction; }
  PdIdList drives;
  std::uint8_t action = 0;
  std::uint8_t locateAction = 0;
};

class PdRebuildParsedObject : public Record<PdRebuildParsedObject> {
 public:
  using Record::Record;
  std::uint16_t getAction() const { return action; }
  PdIdList drives;
  std::uint16_t action = 0;
};

// ---- Configuration records ----------------------------------------------

// The settings every new logical drive takes; the processors read the
// fields directly.
class CfgParsedObject : public ParsedObject {
 public:
  using ParsedObject::ParsedObject;
  std::uint8_t raidLevel = 255;
  std::uint8_t readPolicy = 255;
  std::uint8_t writePolicy = 255;
  std::uint8_t ioPolicy = 255;
  std::uint8_t cachedBadBbu = 255;
  std::uint16_t stripSize = 0xFFFF;
  std::uint8_t encryptionType = 0;
  std::uint8_t powerSavePolicy = 25;
  std::uint8_t exclusiveAccess = 0;
};

// Spans: one owned drive list per span.
class SpanList {
 public:
  SpanList() = default;
  SpanList(const SpanList& other);
  SpanList& operator=(const SpanList&) = delete;
  ~SpanList();
  // Takes the drives of one span.
  void add(ArrayList<PdIdListObject*>* span);
  ArrayList<ArrayList<PdIdListObject*>*>* get() const { return spans_; }
  std::uint16_t count() const { return spans_ != nullptr ? spans_->getCount() : 0; }

 private:
  ArrayList<ArrayList<PdIdListObject*>*>* spans_ = nullptr;
};

class CfgAddParsedObject : public Record<CfgAddParsedObject, CfgParsedObject> {
 public:
  using Record::Record;
  std::uint8_t getAfterLd() const { return afterLd; }
  std::uint8_t getEnablePi() const { return enablePi; }
  std::uint8_t getPowerSavePolicy() const { return powerSavePolicy; }
  // Null when the line gave none.
  ArrayList<ArrayList<PdIdListObject*>*>* getSpanDriveLists() const { return spans.get(); }
  ArrayList<unsigned long long*>* getSizes() const { return sizes.count() > 0 ? sizes.get() : nullptr; }
  ArrayList<PdIdListObject*>* getHotSpares() const {
    return hotSpares.count() > 0 ? hotSpares.get() : nullptr;
  }
  std::uint8_t force = 0;
  std::uint8_t enablePi = 0;
  std::uint8_t cache = 0;
  std::uint8_t afterLd = 255;
  SpanList spans;
  SizeList sizes;
  PdIdList hotSpares;
};

class CfgAutoParsedObject : public Record<CfgAutoParsedObject, CfgAddParsedObject> {
 public:
  using Record::Record;
  std::uint8_t getSpanCount() const { return spanCount; }
  std::uint8_t getHotSpareCount() const { return hotSpareCount; }
  std::uint8_t getEnclosureAffinity() const { return enclosureAffinity; }
  std::uint8_t getDedicated() const { return dedicated; }
  std::uint8_t getRevertible() const { return revertible; }
  std::uint8_t getSataOnly() const { return sataOnly; }
  std::uint8_t getEnablePiCopy() const { return enablePiCopy; }
  std::uint8_t cacheCopy = 0;
  std::uint8_t enclosureAffinity = 0;
  std::uint8_t dedicated = 0;
  std::uint8_t revertible = 1;
  std::uint8_t sataOnly = 0;
  std::uint8_t spanCount = 1;
  std::uint8_t hotSpareCount = 0;
  std::uint8_t enablePiCopy = 0;
};

class AdpCfgClrParsedObject : public Record<AdpCfgClrParsedObject> {
 public:
  using Record::Record;
  std::uint8_t force = 0;
};

class ForeignCfgParsedObject : public Record<ForeignCfgParsedObject> {
 public:
  using Record::Record;
  std::uint16_t getAction() const { return action; }
  std::uint8_t getConfigIndex() const { return configIndex; }
  const std::string& getKeyText() const { return keyText.str(); }
  std::uint8_t keyKind = 0;
  std::uint16_t action = 0;
  std::uint8_t configIndex = 255;
  SecretText keyText;
};

class LdDelParsedObject : public Record<LdDelParsedObject> {
 public:
  using Record::Record;
  ArrayList<std::uint8_t> ldList{4};
  std::uint8_t allLds = 0;
  std::uint8_t force = 0;
};

class CfgSSCDAddParsedObject : public Record<CfgSSCDAddParsedObject> {
 public:
  using Record::Record;
  const char* getName() const { return name.c_str(); }
  std::uint8_t getProtectionInfo() const { return protectionInfo; }
  EnclSlotList* getDriveList() const { return driveList.get(); }
  std::uint8_t getRaidLevel() const { return raidLevel; }
  std::uint8_t getWritePolicy() const { return writePolicy; }
  const ArrayList<unsigned long long>* getLdList() const { return &ldList; }
  std::uint64_t getBootVolumeSize() const { return bootVolumeSize; }
  std::uint64_t getSize() const { return size; }
  ArrayList<unsigned long long*>* getSizeList() const { return sizeList.get(); }
  std::uint8_t assignMode = 0;
  std::uint8_t bootVolume = 0;
  std::uint8_t sliced = 0;
  std::uint8_t secondWritePolicy = 255;
  std::uint8_t readPolicy = 255;
  std::uint8_t ioPolicy = 255;
  std::uint8_t badBbuPolicy = 255;
  std::uint16_t stripSize = 0xFFFF;
  std::uint8_t protectionInfo = 0;
  SharedDriveListRef driveList;
  std::string name;
  std::uint8_t raidLevel = 0;
  std::uint8_t writePolicy = 1;
  std::uint64_t size = 0;
  ArrayList<unsigned long long> ldList{4};
  std::uint64_t bootVolumeSize = 0;
  SizeList sizeList;
};
