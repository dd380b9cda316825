// AdapterDataQdx: construction, the request pattern, the kept records with
// their fetch and write-back operations, and the reads into caller buffers.
#include "data/AdapterDataQdx.h"

#include <cstring>
#include <new>

#include "data/AdapterDataQdxSupport.h"
#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"
#include "qdx/QdxBattery.h"
#include "qdx/QdxBiosData.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxEvents.h"
#include "qdx/QdxMfcRecords.h"
#include "qdx/QdxSasRecords.h"
#include "qdx/QdxSchedules.h"

using namespace adapterdata;

namespace {

AdapterDataModelLinks gModelLinks;
std::uint8_t gNumberingOffset = 0;

constexpr std::size_t kCompactSchedulesByte = offsetof(QdxCtrlInfo, adapterOperations3);
constexpr std::uint8_t kCompactSchedulesBit = 0x20;

}  // namespace

void setAdapterDataModelLinks(const AdapterDataModelLinks& links) { gModelLinks = links; }
const AdapterDataModelLinks& getAdapterDataModelLinks() { return gModelLinks; }

void setControllerNumberingOffset(std::uint8_t offset) { gNumberingOffset = offset; }
std::uint8_t getControllerNumberingOffset() { return gNumberingOffset; }

AdapterDataQdx::AdapterDataQdx(Controller* controller, RaidElementId* id) : AdapterData(controller, id) {}

AdapterDataQdx::~AdapterDataQdx() {
  delete properties_;
  delete eventInfo_;
  delete biosData_;
  delete ctrlInfo_;
  delete prProperties_;
  delete prPropertiesCompact_;
  delete mfcDefaults_;
  delete connectorModes_;
  delete connectorList_;
  delete ccSchedule_;
  delete ccScheduleCompact_;
  delete phyInfo_;
  delete bbuStatus_;
  delete bbuCapacity_;
  delete[] bbuDesign_;
  delete bbuProperties_;
}

std::string AdapterDataQdx::toString() { return std::string(); }

int AdapterDataQdx::send(std::uint32_t opcode, const std::uint8_t (&mailbox)[12], void* data,
                         std::uint32_t size) {
  if (controller_ == nullptr) return -1;
  DcmdQdxDpParams request(opcode, mailboxWord(mailbox, 0), mailboxWord(mailbox, 1),
                          mailboxWord(mailbox, 2), data, size);
  return controller_->execute(&request);
}

int AdapterDataQdx::send(std::uint32_t opcode, void* data, std::uint32_t size) {
  const Mailbox none = {};
  return send(opcode, none, data, size);
}

template <class R>
int AdapterDataQdx::fetchRecord(R*& field, std::uint32_t opcode) {
  if (field != nullptr) return 0;
  R* record = new (std::nothrow) R();
  if (record == nullptr) return -1;
  int status = send(opcode, record, sizeof(R));
  if (status != 0) {
    delete record;
    return status;
  }
  field = record;
  return 0;
}

int AdapterDataQdx::fetchCtrlInfo() {
  if (ctrlInfo_ != nullptr) return 0;
  const int status = fetchRecord(ctrlInfo_, 0x01010000);
  if (status == 0) ctrlInfoChangeCount_ = controller_->getChangeCount();
  return status;
}

bool AdapterDataQdx::ctrlInfoIsCurrent() const {
  return ctrlInfo_ != nullptr && controller_ != nullptr && ctrlInfoChangeCount_ == controller_->getChangeCount();
}

int AdapterDataQdx::copyCurrentCtrlInfo(void* buffer) {
  if (buffer == nullptr) return -1;
  std::memset(buffer, 0, sizeof(QdxCtrlInfo));
  if (ctrlInfo_ == nullptr) {
    if (int status = fetchCtrlInfo()) return status;
  }
  if (ctrlInfoIsCurrent()) {
    std::memcpy(buffer, ctrlInfo_, sizeof(QdxCtrlInfo));
    return 0;
  }
  Mailbox mailbox = {};
  mailbox[0] = 1;
  return send(0x01010000, mailbox, buffer, sizeof(QdxCtrlInfo));
}
int AdapterDataQdx::fetchCtrlProperties() {
  return fetchRecord(properties_, 0x01020100);
}
int AdapterDataQdx::fetchBiosData() { return fetchRecord(biosData_, 0x010C0100); }
int AdapterDataQdx::fetchMfcDefaults() { return fetchRecord(mfcDefaults_, 0x010E0201); }
int AdapterDataQdx::fetchBbuStatus() { return fetchRecord(bbuStatus_, 0x05010000); }
int AdapterDataQdx::fetchBbuCapacity() { return fetchRecord(bbuCapacity_, 0x05020000); }
int AdapterDataQdx::fetchBbuProperties() { return fetchRecord(bbuProperties_, 0x05050100); }
int AdapterDataQdx::fetchConnectorModes() { return fetchRecord(connectorModes_, 0x07020100); }
int AdapterDataQdx::fetchConnectorList() { return fetchRecord(connectorList_, 0x07030000); }
int AdapterDataQdx::fetchPhyInfo() { return fetchRecord(phyInfo_, 0x07010000); }

// The device name is handed out as a text inside the record, so the
// buffer carries a terminating zero after the record's 64 bytes.
int AdapterDataQdx::fetchBbuDesign() {
  if (bbuDesign_ != nullptr) return 0;
  auto* record = new (std::nothrow) std::uint8_t[sizeof(QdxBbuDesignInfo) + 1]();
  if (record == nullptr) return -1;
  int status = send(0x05030000, record, sizeof(QdxBbuDesignInfo));
  if (status != 0) {
    delete[] record;
    return status;
  }
  bbuDesign_ = record;
  return 0;
}

bool AdapterDataQdx::compactSchedules() const {
  return ctrlInfo_ != nullptr &&
         (reinterpret_cast<const std::uint8_t*>(ctrlInfo_)[kCompactSchedulesByte] & kCompactSchedulesBit) != 0;
}

std::uint8_t* AdapterDataQdx::prPropertiesBytes() const {
  if (prPropertiesCompact_ != nullptr) return reinterpret_cast<std::uint8_t*>(prPropertiesCompact_);
  return reinterpret_cast<std::uint8_t*>(prProperties_);
}

std::uint8_t* AdapterDataQdx::ccScheduleBytes() const {
  if (ccScheduleCompact_ != nullptr) return reinterpret_cast<std::uint8_t*>(ccScheduleCompact_);
  return reinterpret_cast<std::uint8_t*>(ccSchedule_);
}

int AdapterDataQdx::fetchPrProperties() {
  if (int status = fetchCtrlInfo()) return status;
  if (prProperties_ != nullptr || prPropertiesCompact_ != nullptr) return 0;
  Mailbox mailbox = {};
  int status;
  if (compactSchedules()) {
    auto* record = new (std::nothrow) QdxPrPropertiesCompact();
    if (record == nullptr) return -1;
    mailbox[0] = 1;
    status = send(0x01070200, mailbox, record, sizeof *record);
    if (status == 0) prPropertiesCompact_ = record;
    else delete record;
  } else {
    auto* record = new (std::nothrow) QdxPrProperties();
    if (record == nullptr) return -1;
    status = send(0x01070200, mailbox, record, sizeof *record);
    if (status == 0) prProperties_ = record;
    else delete record;
  }
  return status;
}

int AdapterDataQdx::fetchCcSchedule() {
  if (int status = fetchCtrlInfo()) return status;
  if (ccSchedule_ != nullptr || ccScheduleCompact_ != nullptr) return 0;
  Mailbox mailbox = {};
  int status;
  if (compactSchedules()) {
    auto* record = new (std::nothrow) QdxCcScheduleCompact();
    if (record == nullptr) return -1;
    mailbox[0] = 1;
    status = send(0x01140200, mailbox, record, sizeof *record);
    if (status == 0) ccScheduleCompact_ = record;
    else delete record;
  } else {
    auto* record = new (std::nothrow) QdxCcSchedule();
    if (record == nullptr) return -1;
    status = send(0x01140200, mailbox, record, sizeof *record);
    if (status == 0) ccSchedule_ = record;
    else delete record;
  }
  return status;
}

int AdapterDataQdx::commitPrProperties() {
  Mailbox mailbox = {};
  mailbox[0] = compactSchedules() ? 1 : 0;
  if (prPropertiesCompact_ != nullptr)
    return send(0x01070300, mailbox, prPropertiesCompact_, sizeof(QdxPrPropertiesCompact));
  if (prProperties_ != nullptr) return send(0x01070300, mailbox, prProperties_, sizeof(QdxPrProperties));
  return 1;
}

int AdapterDataQdx::commitCcSchedule() {
  Mailbox mailbox = {};
  mailbox[0] = compactSchedules() ? 1 : 0;
  if (ccScheduleCompact_ != nullptr)
    return send(0x01140300, mailbox, ccScheduleCompact_, sizeof(QdxCcScheduleCompact));
  if (ccSchedule_ != nullptr) return send(0x01140300, mailbox, ccSchedule_, sizeof(QdxCcSchedule));
  return 1;
}

int AdapterDataQdx::readCfgAllowedOps() {
  allowedOps_ = 0;
  std::uint8_t word[4] = {};
  int status = send(0x04070000, word, sizeof word);
  allowedOps_ = loadU32(word);
  return status;
}

int AdapterDataQdx::readPrStatus(void* buffer) { return send(0x01070100, buffer, sizeof(QdxPrStatus)); }
int AdapterDataQdx::readCcStatus(void* buffer) { return send(0x01140100, buffer, sizeof(QdxCcStatus)); }

int AdapterDataQdx::readBbuStatus(void* buffer) {
  std::memset(buffer, 0, sizeof(QdxBbuStatus));
  return send(0x05010000, buffer, sizeof(QdxBbuStatus));
}

int AdapterDataQdx::readCtrlTime(void* buffer) { return send(0x01080101, buffer, sizeof(QdxCtrlTime)); }

// The change mark of a record is cleared only once its write succeeded, so
// that a failed write is reported and the next commit tries again.
int AdapterDataQdx::commitCtrlProperties() {
  if (!propertiesChanged_) return 0;
  if (properties_ == nullptr) {
    propertiesChanged_ = false;
    return -1;
  }
  int status = send(0x01020200, properties_, sizeof(VZ_CTLR_PROP));
  if (status == 0) {
    propertiesChanged_ = false;
    // The firmware takes a write only with the sequence number of the record
    // it holds and counts it up with the change: the kept record follows, so
    // that a second commit in the same run is not refused as stale.
    properties_->seqNum = static_cast<std::uint16_t>(properties_->seqNum + 1);
  }
  return status;
}

int AdapterDataQdx::getCtrlPropertiesChangeCount(std::uint32_t* out) {
  if (out == nullptr) return -1;
  *out = propertyChanges_;
  return 0;
}

int AdapterDataQdx::commitBiosData() {
  if (!biosDataChanged_) return 0;
  if (biosData_ == nullptr) {
    biosDataChanged_ = false;
    return -1;
  }
  biosData_->checksum = qdxBiosDataChecksum(*biosData_);
  int status = send(0x010C0200, biosData_, sizeof(QdxBiosData));
  if (status == 0) biosDataChanged_ = false;
  return status;
}

int AdapterDataQdx::setConnectorMuxMode() {
  if (connectorModes_ == nullptr) return -1;
  if (!connectorModesChanged_) return 0;
  int status = send(0x07020200, connectorModes_, sizeof(QdxConnectorModes));
  if (status == 0) connectorModesChanged_ = false;
  return status;
}
