// AdapterDataQdx: the controller properties record (VZ_CTLR_PROP). Getters
// read one field of the kept record; setters change it in place and mark
// it changed, and commitCtrlProperties writes the 64 bytes back.
#include <bit>

#include "data/AdapterDataQdx.h"
#include "data/AdapterDataQdxSupport.h"
#include "qdx/QdxCtrlProperties.h"

using namespace adapterdata;

namespace {

// Works on one kept record, reached as raw bytes through props(), and addresses its fields by byte
// offset and, for bits, by mask. Most getters and setters only map their name to an offset and
// hand over to a small set of helpers, which call fetchCtrlProperties first, return its status if
// it is not 0, and only then touch the record. Setters change the copy in memory and call
// markPropertiesChanged, so several can run before one commit. setLoadBalanceMode,
// setCopyBackState and setPerfTunerValue take the same steps on their own.
constexpr std::size_t kOnOff0 = offsetof(VZ_CTLR_PROP, onOffProperties);  // byte 32
// The on/off bits span five consecutive bytes. A mask has its meaning only together with its byte:
// paired with another offset it would read or change an unrelated property.
constexpr std::size_t kOnOff1 = kOnOff0 + 1;
constexpr std::size_t kOnOff2 = kOnOff0 + 2;
constexpr std::size_t kOnOff3 = kOnOff0 + 3;
constexpr std::size_t kOnOff4 = kOnOff0 + 4;
// Where the record keeps the two space percentages of the older syntax.
constexpr std::size_t kDefaultViewSpace = offsetof(VZ_CTLR_PROP, reserved52);
// The second percentage is the byte right after the first, inside the space the structure calls
// reserved.
constexpr std::size_t kAutoSnapshotSpace = kDefaultViewSpace + 1;
constexpr std::uint8_t kPerfModeMask = 0x03;
// The three kDgd masks share the pdDegradedDetection byte and do not overlap. A byte of 0x25 holds
// type 1 (0x25 & 0x03), action 1 (0x04 >> 2) and threshold 2 (0x20 >> 4).
constexpr std::uint8_t kDgdTypeMask = 0x03;
constexpr std::uint8_t kDgdActionMask = 0x04;
constexpr std::uint8_t kDgdThresholdMask = 0x30;

// Gives a field's byte offset in the record. As a macro it ignores the namespace around it and
// stays usable to the end of the file.
#define PROP(field) offsetof(VZ_CTLR_PROP, field)

}  // namespace

// Gives writable access even from a const method. Callers in this file use it only after
// fetchCtrlProperties has returned 0, and a new caller must keep that order.
std::uint8_t* AdapterDataQdx::props() const { return reinterpret_cast<std::uint8_t*>(properties_); }

// The fetch comes before the null check, so a null out still loads the record, and a failed fetch
// is reported in preference to the -1. On either error nothing is written to out.
int AdapterDataQdx::propByte(std::size_t offset, std::uint8_t* out) {
  if (int status = fetchCtrlProperties()) return status;
  if (out == nullptr) return -1;
  *out = props()[offset];
  return 0;
}

// The offset counts bytes, not words, since props() is a byte pointer. The order of the checks is
// that of propByte.
int AdapterDataQdx::propWord(std::size_t offset, std::uint16_t* out) {
  if (int status = fetchCtrlProperties()) return status;
  if (out == nullptr) return -1;
  *out = loadU16(props() + offset);
  return 0;
}

// A field of one or more bits, given by its mask, as a number from 0.
template <class T>
int AdapterDataQdx::propBit(std::size_t offset, unsigned mask, T* out) {
  // The shift is the number of zero bits below the mask: with mask 0x30 a byte of 0x25 gives 0x20
  // >> 4 = 2. The mask must not be 0, because the shift would then be 32, which is undefined for
  // an unsigned of 32 bits, and its bits must be adjacent for the result to be a plain number.
  if (int status = fetchCtrlProperties()) return status;
  if (out == nullptr) return -1;
  *out = static_cast<T>((props()[offset] & mask) >> std::countr_zero(mask));
  return 0;
}
// The older build's getters live in a source file of their own.
template int AdapterDataQdx::propBit<std::uint8_t>(std::size_t, unsigned, std::uint8_t*);

// The value goes in without a range check. The record is marked changed even when the byte already
// had this value, but not when the fetch fails, since then nothing was stored.
int AdapterDataQdx::setPropByte(std::size_t offset, std::uint8_t value) {
  if (int status = fetchCtrlProperties()) return status;
  props()[offset] = value;
  markPropertiesChanged();
  return 0;
}

// As in propWord, the offset is in bytes; two bytes of the record are replaced.
int AdapterDataQdx::setPropWord(std::size_t offset, std::uint16_t value) {
  if (int status = fetchCtrlProperties()) return status;
  storeU16(props() + offset, value);
  markPropertiesChanged();
  return 0;
}

// The field under mask takes the low bits of value; the byte's other bits
// stay.
int AdapterDataQdx::setPropBits(std::size_t offset, std::uint8_t mask, std::uint32_t value) {
  if (int status = fetchCtrlProperties()) return status;
  // Bound only after the fetch has succeeded, because the record has to be there before a
  // reference into it is taken.
  std::uint8_t& byte = props()[offset];
  // Bits of value that do not fit the mask are dropped, not refused. With mask 0x30 a value of 5
  // becomes 0x50 & 0x30 = 0x10 and is stored as 1. For a one-bit mask only the lowest bit counts,
  // so 2 clears the property just as 0 does.
  byte = static_cast<std::uint8_t>((byte & ~mask) | ((value << std::countr_zero(mask)) & mask));
  markPropertiesChanged();
  return 0;
}

namespace {

// Setters that take their value through a pointer refuse a null one.
template <class T>
bool missing(const T* value) {
  return value == nullptr;
}

}  // namespace

// Getters of whole fields.
int AdapterDataQdx::getRebuildRate(std::uint8_t* out) { return propByte(PROP(rebuildRate), out); }
int AdapterDataQdx::getPropertiesSeqNum(std::uint16_t* out) { return propWord(PROP(seqNum), out); }
int AdapterDataQdx::getPredFailPollInterval(std::uint16_t* out) { return propWord(PROP(predFailPollInterval), out); }
int AdapterDataQdx::getInterruptThrottleCount(std::uint16_t* out) { return propWord(PROP(intrThrottleCount), out); }
int AdapterDataQdx::getInterruptThrottleTime(std::uint16_t* out) { return propWord(PROP(intrThrottleTimeUs), out); }
int AdapterDataQdx::getPatrolReadRate(std::uint8_t* out) { return propByte(PROP(patrolReadRate), out); }
int AdapterDataQdx::getBgiRate(std::uint8_t* out) { return propByte(PROP(bgiRate), out); }
int AdapterDataQdx::getCcRate(std::uint8_t* out) { return propByte(PROP(ccRate), out); }
int AdapterDataQdx::getReconRate(std::uint8_t* out) { return propByte(PROP(reconRate), out); }
int AdapterDataQdx::getCacheFlushInterval(std::uint8_t* out) { return propByte(PROP(cacheFlushInterval), out); }
int AdapterDataQdx::getMaxSpinupDrives(std::uint8_t* out) { return propByte(PROP(spinupDriveCount), out); }
int AdapterDataQdx::getSpinupGroupDelay(std::uint8_t* out) { return propByte(PROP(spinupDelay), out); }
int AdapterDataQdx::getCoercionMode(std::uint8_t* out) { return propByte(PROP(coercionMode), out); }
// Hands out the disableAutoRebuild byte as stored, with no inversion, so the number follows the
// field's sense and not the method's name. setAutoRebuild stores it the same way round.
int AdapterDataQdx::getAutoRebuild(std::uint8_t* out) { return propByte(PROP(disableAutoRebuild), out); }
// Also the raw disable byte, in the same sense in which setBatteryWarning takes it.
int AdapterDataQdx::getBatteryWarning(std::uint8_t* out) { return propByte(PROP(disableBatteryWarning), out); }
int AdapterDataQdx::getEccBucketSize(std::uint8_t* out) { return propByte(PROP(eccBucketSize), out); }
int AdapterDataQdx::getEccBucketLeakRate(std::uint16_t* out) { return propWord(PROP(eccBucketLeakRate), out); }
int AdapterDataQdx::getAbortCCOnError(std::uint8_t* out) { return propByte(PROP(abortCcOnError), out); }
// The disable byte again, uninverted, matching setAutoDetectBackplane.
int AdapterDataQdx::getAutoDetectBackplane(std::uint8_t* out) { return propByte(PROP(disableAutoDetectBackplane), out); }
int AdapterDataQdx::getDefaultSpinDownTime(std::uint16_t* out) { return propWord(PROP(spinDownTime), out); }
int AdapterDataQdx::getMaintainPdFailHistory(std::uint8_t* out) { return propByte(PROP(maintainPdFailHistory), out); }
int AdapterDataQdx::getRestoreHotspareOnInsertion(std::uint8_t* out) {
  return propByte(PROP(restoreHotSpareOnInsertion), out);
}
int AdapterDataQdx::getExposeEnclosureDevices(std::uint8_t* out) { return propByte(PROP(exposeEnclDevices), out); }
int AdapterDataQdx::getPropByte31(std::uint8_t* out) { return propByte(PROP(byte31), out); }
// Read through a named offset instead of PROP, as the structure has no field of its own for this
// byte.
int AdapterDataQdx::getDefaultViewSpace(std::uint8_t* out) { return propByte(kDefaultViewSpace, out); }
int AdapterDataQdx::getAutoSnapshotSpace(std::uint8_t* out) { return propByte(kAutoSnapshotSpace, out); }
int AdapterDataQdx::getVdPowerSavePolicy(std::uint8_t* out) { return propByte(PROP(ldPowerSavePolicy), out); }
int AdapterDataQdx::getDisableLDPSInterval(std::uint8_t* out) { return propByte(PROP(disableLdPsInterval), out); }
int AdapterDataQdx::getDisableLdPsTime(std::uint16_t* out) { return propWord(PROP(disableLdPsTime), out); }
int AdapterDataQdx::getSpinUpEncDrvCnt(std::uint8_t* out) { return propByte(PROP(spinUpEncDrvCnt), out); }
int AdapterDataQdx::getSpinUpEncDelay(std::uint8_t* out) { return propByte(PROP(spinUpEncDelay), out); }
int AdapterDataQdx::getHDDThermalPollInterval(std::uint16_t* out) { return propWord(PROP(hddThermalPollInterval), out); }
int AdapterDataQdx::getSSDThermalPollInterval(std::uint16_t* out) { return propWord(PROP(ssdThermalPollInterval), out); }
int AdapterDataQdx::getJbodWriteCache(std::uint8_t* out) { return propByte(PROP(jbodWriteCache), out); }

int AdapterDataQdx::getClusterState(std::uint8_t* out) {
  // propByte has already refused a null out, so the line below may read through it. The stored
  // byte can be any value, as setClusterState does not reduce it; the caller gets just 0 or 1.
  if (int status = propByte(PROP(clusterEnable), out)) return status;
  *out = *out != 0 ? 1 : 0;
  return 0;
}

int AdapterDataQdx::getLoadBalanceMode(int* out) {
  // A local takes the byte because out is an int pointer. The number is the stored one, not the
  // argument of setLoadBalanceMode: after setting 1 this returns 0, and after setting 0 it returns
  // 1.
  std::uint8_t mode = 0;
  if (int status = propByte(PROP(loadBalanceMode), &mode)) return status;
  if (out == nullptr) return -1;
  *out = mode;
  return 0;
}

// Getters of single bits and small bit fields.
int AdapterDataQdx::getCopyBackState(int* out) { return propBit(kOnOff0, kQdxPropCopyBackDisabled, out); }
int AdapterDataQdx::getSMARTCopyBackState(int* out) { return propBit(kOnOff0, kQdxPropSmartCopyBack, out); }
int AdapterDataQdx::getPrCorrectUncfgdAreas(int* out) { return propBit(kOnOff0, kQdxPropPrCorrectUnconfigured, out); }
int AdapterDataQdx::getUseFDEOnlyEncrypt(int* out) { return propBit(kOnOff0, kQdxPropUseFdeOnly, out); }
int AdapterDataQdx::getNCQState(int* out) { return propBit(kOnOff0, kQdxPropNcq, out); }
int AdapterDataQdx::getSSDSMARTCopyBackState(int* out) { return propBit(kOnOff0, kQdxPropSsdSmartCopyBack, out); }
// The width of the result follows from the pointer: propBit deduces its type from out, so the int
// and byte getters share one implementation.
int AdapterDataQdx::getSSDPatrolReadState(std::uint8_t* out) { return propBit(kOnOff0, kQdxPropSsdPatrolRead, out); }
int AdapterDataQdx::getEnableSpinDnUnconfState(int* out) { return propBit(kOnOff0, kQdxPropSpinDownUnconfigured, out); }
int AdapterDataQdx::getAutoEnhancedImportState(int* out) { return propBit(kOnOff1, kQdxPropAutoEnhancedImport, out); }
int AdapterDataQdx::getDisableOnlineCtrlReset(std::uint8_t* out) {
  return propBit(kOnOff1, kQdxPropDisableOnlineCtrlReset, out);
}
int AdapterDataQdx::getAllowBootWithPreservedCache(std::uint8_t* out) {
  return propBit(kOnOff1, kQdxPropBootWithPreservedCache, out);
}
int AdapterDataQdx::getDisableSpinDnHSState(int* out) { return propBit(kOnOff1, kQdxPropDisableSpinDownHotSpares, out); }
int AdapterDataQdx::getJBODState(int* out) { return propBit(kOnOff1, kQdxPropJbod, out); }
int AdapterDataQdx::getCacheBypassState(int* out) { return propBit(kOnOff1, kQdxPropCacheBypass, out); }
int AdapterDataQdx::getUseDriveActivityForLocate(std::uint8_t* out) {
  return propBit(kOnOff1, kQdxPropDriveActivityLocate, out);
}
int AdapterDataQdx::getPreventEnablePI(std::uint8_t* out) { return propBit(kOnOff2, kQdxPropPreventEnablePi, out); }
int AdapterDataQdx::getPreventPIImport(std::uint8_t* out) { return propBit(kOnOff2, kQdxPropPreventPiImport, out); }
int AdapterDataQdx::getUseGlobalSparesForEmergency(std::uint8_t* out) {
  return propBit(kOnOff2, kQdxPropGlobalSparesForEmergency, out);
}
int AdapterDataQdx::getUseUnconfGoodForEmergency(std::uint8_t* out) {
  return propBit(kOnOff2, kQdxPropUnconfGoodForEmergency, out);
}
int AdapterDataQdx::getUseEmergencySparesForSMARTer(std::uint8_t* out) {
  return propBit(kOnOff2, kQdxPropEmergencySparesForSmart, out);
}
int AdapterDataQdx::getForceSgpioState(std::uint8_t* out) { return propBit(kOnOff2, kQdxPropForceSgpio, out); }
int AdapterDataQdx::getConfigAutoBalance(int* out) { return propBit(kOnOff2, kQdxPropConfigAutoBalance, out); }
int AdapterDataQdx::getFailPdOnSmartError(std::uint8_t* out) { return propBit(kOnOff2, kQdxPropFailPdOnSmartError, out); }
int AdapterDataQdx::getFlushWriteVerify(std::uint8_t* out) { return propBit(kOnOff3, kQdxPropFlushWriteVerify, out); }
int AdapterDataQdx::getImmediateIO(std::uint8_t* out) { return propBit(kOnOff3, kQdxPropImmediateIo, out); }
int AdapterDataQdx::getLimitMaxRateSATAto3G(std::uint8_t* out) { return propBit(kOnOff3, kQdxPropSata3GLimit, out); }
int AdapterDataQdx::getDriveActivityLED(std::uint8_t* out) { return propBit(kOnOff3, kQdxPropDriveActivityLed, out); }
int AdapterDataQdx::getSesMonitoring(std::uint8_t* out) { return propBit(kOnOff3, kQdxPropSesMonitoring, out); }
int AdapterDataQdx::getLargeIoSupport(std::uint8_t* out) { return propBit(kOnOff4, kQdxPropLargeIo, out); }
int AdapterDataQdx::getLargeQDepth(std::uint8_t* out) { return propBit(kOnOff4, kQdxPropLargeQueueDepth, out); }
// A two-bit field, so the result lies between 0 and 3.
int AdapterDataQdx::getPDDgdDetectionType(std::uint8_t* out) { return propBit(PROP(pdDegradedDetection), kDgdTypeMask, out); }
// A single bit at position 2, shifted down so that the caller sees 0 or 1 and not 4.
int AdapterDataQdx::getPDDgdCorrectiveAction(std::uint8_t* out) {
  return propBit(PROP(pdDegradedDetection), kDgdActionMask, out);
}
// The two bits at positions 4 and 5, handed out as a number from 0 to 3.
int AdapterDataQdx::getPDDgdErrorThreshold(std::uint8_t* out) {
  return propBit(PROP(pdDegradedDetection), kDgdThresholdMask, out);
}

// Answers 1 when the maximum-limit bit is clear: the bit is set for the
// default limit.
int AdapterDataQdx::getLDLimit(std::uint8_t* out) {
  // The bit is read into a local so that it can be inverted before out is written; a null out
  // therefore gets past propBit and is checked here.
  std::uint8_t bit = 0;
  if (int status = propBit(kOnOff3, kQdxPropMaxLdLimit, &bit)) return status;
  if (out == nullptr) return -1;
  *out = bit == 0 ? 1 : 0;
  return 0;
}

// The reserved properties only make sure the record is held.
int AdapterDataQdx::getReservedCtrlProperty1(std::uint8_t*) { return fetchCtrlProperties(); }
// The pointer is not used: the caller's byte keeps its old value, and a null is accepted.
int AdapterDataQdx::getReservedCtrlProperty2(std::uint8_t*) { return fetchCtrlProperties(); }
int AdapterDataQdx::getReservedCtrlProperty3(std::uint8_t*) { return fetchCtrlProperties(); }
int AdapterDataQdx::getReservedCtrlProperty4(std::uint8_t*) { return fetchCtrlProperties(); }

namespace {

// A free function, so it reaches the record's state only through the public methods of the object
// it is given. No byte is altered, yet the record counts as changed afterwards. If the fetch
// fails, the mark is not set.
[[nodiscard]] int markOnly(AdapterDataQdx* data) {
  if (int status = data->fetchCtrlProperties()) return status;
  data->markPropertiesChanged();
  return 0;
}

}  // namespace

// The value is dropped. A caller gets 0 as soon as the record is held and marked, which does not
// mean that anything was stored.
int AdapterDataQdx::setReservedCtrlProperty1(std::uint8_t) { return markOnly(this); }
int AdapterDataQdx::setReservedCtrlProperty2(std::uint8_t) { return markOnly(this); }
int AdapterDataQdx::setReservedCtrlProperty3(std::uint8_t) { return markOnly(this); }
int AdapterDataQdx::setReservedCtrlProperty4(std::uint8_t) { return markOnly(this); }

// Loads the record and nothing more. The setters fetch for themselves, so they also work without
// this call; making it first brings a failed fetch to light before any change is made.
int AdapterDataQdx::beginCtlrPropUpdate() { return fetchCtrlProperties(); }

// Setters of whole fields.
#define SET_BYTE_PTR(name, offset)                              \
  int AdapterDataQdx::name(std::uint8_t* value) {               \
    if (missing(value)) return -1;                              \
    return setPropByte(offset, *value);                         \
  }
// A null value is refused before the fetch, the other way round from the getters, so a bad call
// neither loads nor marks the record. The macro defines a complete method, which is why its uses
// below carry no semicolon.
#define SET_WORD_PTR(name, offset)                              \
  int AdapterDataQdx::name(std::uint16_t* value) {              \
    if (missing(value)) return -1;                              \
    return setPropWord(offset, *value);                         \
  }

// Each use ties a method name to one field, and the macro must match the field's width: the byte
// variant on a 16-bit field would replace only one of its two bytes. Values are stored as given,
// so a rate of 200 goes into the record as 200.
SET_BYTE_PTR(setRebuildRate, PROP(rebuildRate))
SET_BYTE_PTR(setPatrolReadRate, PROP(patrolReadRate))
SET_BYTE_PTR(setBgiRate, PROP(bgiRate))
SET_BYTE_PTR(setCcRate, PROP(ccRate))
SET_BYTE_PTR(setReconRate, PROP(reconRate))
SET_BYTE_PTR(setCacheFlushInterval, PROP(cacheFlushInterval))
SET_BYTE_PTR(setMaxSpinupDrives, PROP(spinupDriveCount))
SET_BYTE_PTR(setSpinupGroupDelay, PROP(spinupDelay))
SET_BYTE_PTR(setCoercionMode, PROP(coercionMode))
SET_BYTE_PTR(setAutoRebuild, PROP(disableAutoRebuild))
SET_BYTE_PTR(setAutoDetectBackplane, PROP(disableAutoDetectBackplane))
SET_BYTE_PTR(setMaintainPdFailHistory, PROP(maintainPdFailHistory))
SET_BYTE_PTR(setExposeEnclosureDevices, PROP(exposeEnclDevices))
SET_BYTE_PTR(setJbodWriteCache, PROP(jbodWriteCache))
SET_WORD_PTR(setPropertiesSeqNum, PROP(seqNum))
SET_WORD_PTR(setPredFailPollInterval, PROP(predFailPollInterval))
SET_WORD_PTR(setInterruptThrottleCount, PROP(intrThrottleCount))
SET_WORD_PTR(setInterruptThrottleTime, PROP(intrThrottleTimeUs))
SET_WORD_PTR(setHDDThermalPollInterval, PROP(hddThermalPollInterval))
SET_WORD_PTR(setSSDThermalPollInterval, PROP(ssdThermalPollInterval))

int AdapterDataQdx::setClusterState(std::uint32_t value) {
  // Only the low byte is kept: 5 is stored as 5 and read back by getClusterState as 1, while 0x100
  // is stored as 0 and reads as off.
  return setPropByte(PROP(clusterEnable), static_cast<std::uint8_t>(value));
}
// Takes its value directly, so unlike the pointer setters it has no null case. A nonzero value is
// written to the disable byte as it stands.
int AdapterDataQdx::setBatteryWarning(std::uint8_t value) { return setPropByte(PROP(disableBatteryWarning), value); }
int AdapterDataQdx::setEccBucketSize(std::uint8_t value) { return setPropByte(PROP(eccBucketSize), value); }
int AdapterDataQdx::setEccBucketLeakRate(std::uint16_t value) { return setPropWord(PROP(eccBucketLeakRate), value); }
int AdapterDataQdx::setAbortCCOnError(std::uint8_t value) { return setPropByte(PROP(abortCcOnError), value); }
int AdapterDataQdx::setDefaultSpinDownTime(std::uint16_t value) { return setPropWord(PROP(spinDownTime), value); }
int AdapterDataQdx::setRestoreHotspareOnInsertion(std::uint8_t value) {
  return setPropByte(PROP(restoreHotSpareOnInsertion), value);
}
int AdapterDataQdx::setPropByte31(std::uint8_t value) { return setPropByte(PROP(byte31), value); }
// Writes into the reserved area at the offset that getDefaultViewSpace reads, so the two must go
// on sharing the constant.
int AdapterDataQdx::setDefaultViewSpace(std::uint8_t value) { return setPropByte(kDefaultViewSpace, value); }
int AdapterDataQdx::setAutoSnapshotSpace(std::uint8_t value) { return setPropByte(kAutoSnapshotSpace, value); }
int AdapterDataQdx::setVdPowerSavePolicy(std::uint8_t value) { return setPropByte(PROP(ldPowerSavePolicy), value); }
int AdapterDataQdx::setDisableLDPSInterval(std::uint8_t value) { return setPropByte(PROP(disableLdPsInterval), value); }
int AdapterDataQdx::setDisableLdPsTime(std::uint16_t value) { return setPropWord(PROP(disableLdPsTime), value); }
int AdapterDataQdx::setSpinUpEncDrvCnt(std::uint8_t value) { return setPropByte(PROP(spinUpEncDrvCnt), value); }
int AdapterDataQdx::setSpinUpEncDelay(std::uint8_t value) { return setPropByte(PROP(spinUpEncDelay), value); }

// Setters of single bits and small bit fields.
#define SET_BIT(name, type, offset, mask)                       \
  int AdapterDataQdx::name(type value) { return setPropBits(offset, mask, value); }
// The cast makes a negative int a large unsigned number before the shift in setPropBits. A value
// of -1 has all bits set and so turns the property on, while 2 has a clear lowest bit and turns a
// one-bit property off.
#define SET_BIT_PTR(name, type, offset, mask)                   \
  int AdapterDataQdx::name(type* value) {                       \
    if (missing(value)) return -1;                              \
    return setPropBits(offset, mask, static_cast<std::uint32_t>(*value)); \
  }

// Changes the disable bit alone, with 1 for off, and leaves the two SMART copyback bits as they
// are. setCopyBackState further down changes all three together and takes 0 for off.
SET_BIT_PTR(setCopyBackFlag, int, kOnOff0, kQdxPropCopyBackDisabled)
SET_BIT_PTR(setSMARTCopyBackState, int, kOnOff0, kQdxPropSmartCopyBack)
SET_BIT_PTR(setPrCorrectUncfgdAreas, int, kOnOff0, kQdxPropPrCorrectUnconfigured)
SET_BIT_PTR(setUseFDEOnlyEncrypt, int, kOnOff0, kQdxPropUseFdeOnly)
SET_BIT(setNCQState, std::uint8_t, kOnOff0, kQdxPropNcq)
SET_BIT_PTR(setSSDSMARTCopyBackState, int, kOnOff0, kQdxPropSsdSmartCopyBack)
SET_BIT(setSSDPatrolReadState, std::uint8_t, kOnOff0, kQdxPropSsdPatrolRead)
SET_BIT(setEnableSpinDnUnconfState, std::uint8_t, kOnOff0, kQdxPropSpinDownUnconfigured)
SET_BIT(setAutoEnhancedImportState, std::uint8_t, kOnOff1, kQdxPropAutoEnhancedImport)
SET_BIT(setDisableOnlineCtrlReset, std::uint8_t, kOnOff1, kQdxPropDisableOnlineCtrlReset)
SET_BIT(setAllowBootWithPreservedCache, std::uint8_t, kOnOff1, kQdxPropBootWithPreservedCache)
SET_BIT(setDisableSpinDnHSState, std::uint8_t, kOnOff1, kQdxPropDisableSpinDownHotSpares)
SET_BIT_PTR(setJBODState, int, kOnOff1, kQdxPropJbod)
SET_BIT_PTR(setCacheBypassState, int, kOnOff1, kQdxPropCacheBypass)
SET_BIT(setUseDriveActivityForLocate, std::uint8_t, kOnOff1, kQdxPropDriveActivityLocate)
SET_BIT_PTR(setPreventEnablePI, std::uint8_t, kOnOff2, kQdxPropPreventEnablePi)
SET_BIT_PTR(setPreventPIImport, std::uint8_t, kOnOff2, kQdxPropPreventPiImport)
SET_BIT_PTR(setUseGlobalSparesForEmergency, std::uint8_t, kOnOff2, kQdxPropGlobalSparesForEmergency)
SET_BIT_PTR(setUseUnconfGoodForEmergency, std::uint8_t, kOnOff2, kQdxPropUnconfGoodForEmergency)
SET_BIT_PTR(setUseEmergencySparesForSMARTer, std::uint8_t, kOnOff2, kQdxPropEmergencySparesForSmart)
SET_BIT_PTR(setForceSgpioState, std::uint8_t, kOnOff2, kQdxPropForceSgpio)
SET_BIT(setConfigAutoBalance, std::uint8_t, kOnOff2, kQdxPropConfigAutoBalance)
SET_BIT_PTR(setFailPdOnSmartError, std::uint8_t, kOnOff2, kQdxPropFailPdOnSmartError)
SET_BIT(setFlushWriteVerify, std::uint8_t, kOnOff3, kQdxPropFlushWriteVerify)
SET_BIT(setImmediateIO, std::uint8_t, kOnOff3, kQdxPropImmediateIo)
SET_BIT(setLimitMaxRateSATAto3G, std::uint8_t, kOnOff3, kQdxPropSata3GLimit)
SET_BIT(setDriveActivityLED, std::uint8_t, kOnOff3, kQdxPropDriveActivityLed)
SET_BIT(setSesMonitoring, std::uint8_t, kOnOff3, kQdxPropSesMonitoring)
SET_BIT(setLargeIoSupport, std::uint8_t, kOnOff4, kQdxPropLargeIo)
SET_BIT(setLargeQDepth, std::uint8_t, kOnOff4, kQdxPropLargeQueueDepth)
SET_BIT(setPerfMode, std::uint8_t, PROP(perfMode), kPerfModeMask)
SET_BIT(setPDDgdDetectionType, std::uint8_t, PROP(pdDegradedDetection), kDgdTypeMask)
SET_BIT(setPDDgdCorrectiveAction, std::uint8_t, PROP(pdDegradedDetection), kDgdActionMask)
SET_BIT(setPDDgdErrorThreshold, std::uint8_t, PROP(pdDegradedDetection), kDgdThresholdMask)

// Setters with their own rule.

// 1 selects automatic balancing (byte 0), 0 none (byte 1); another value
// leaves the byte but still marks the record changed.
int AdapterDataQdx::setLoadBalanceMode(int* value) {
  // A null is refused first; the fetch then has to succeed before the byte is touched.
  if (missing(value)) return -1;
  if (int status = fetchCtrlProperties()) return status;
  // The stored byte is the reverse of the argument. The two tests also keep other numbers out of
  // the record: a value of 2 matches neither, and the byte stays.
  if (*value == 1) props()[PROP(loadBalanceMode)] = 0;
  else if (*value == 0) props()[PROP(loadBalanceMode)] = 1;
  markPropertiesChanged();
  return 0;
}

// One call sets copyback off (value 0) or copyback with both SMART
// variants on.
int AdapterDataQdx::setCopyBackState(int* value) {
  if (missing(value)) return -1;
  if (int status = fetchCtrlProperties()) return status;
  // The two SMART bits as one mask, so that they are cleared and set together.
  const std::uint8_t on = kQdxPropSmartCopyBack | kQdxPropSsdSmartCopyBack;
  std::uint8_t& byte = props()[kOnOff0];
  // All three bits are cleared first, so the record cannot end up with copyback disabled while a
  // SMART variant from an earlier call is still on. The other bits of the byte are kept.
  byte = static_cast<std::uint8_t>(byte & ~(kQdxPropCopyBackDisabled | on));
  // Any value other than 0 counts as on, negative ones included.
  byte = static_cast<std::uint8_t>(byte | (*value == 0 ? kQdxPropCopyBackDisabled : on));
  markPropertiesChanged();
  return 0;
}

// The counterpart of getLDLimit, with the same inversion: 1 clears the bit and is read back as 1,
// 0 sets it and is read back as 0. Only the low byte of value is looked at, so 0x100 counts as 0.
int AdapterDataQdx::setLDLimit(std::uint32_t value) {
  return setPropBits(kOnOff3, kQdxPropMaxLdLimit, (value & 0xFF) == 0 ? 1 : 0);
}

int AdapterDataQdx::setPerfTunerValue(std::uint8_t mode, std::uint8_t first, std::uint8_t second) {
  // The record has two pairs of values here, for mode 0 and mode 1. A larger mode would write into
  // the bytes behind them, so it is refused before the record is fetched.
  if (mode > 1) return -1;
  if (int status = fetchCtrlProperties()) return status;
  // The pairs lie one after the other: mode 0 uses bytes 0 and 1 of the field, mode 1 uses bytes 2
  // and 3.
  props()[PROP(perfTunerValues) + 2 * mode] = first;
  props()[PROP(perfTunerValues) + 2 * mode + 1] = second;
  markPropertiesChanged();
  return 0;
}
