// The library frame: the global objects (built before main in this order:
// the OS context, the message ring, the four Besk contexts), the object
// address codec, the last-error record and the public operations that
// have no core operation of their own.
#ifndef OMBRIX_MGMT_CORE_CML_FRAME_H
#define OMBRIX_MGMT_CORE_CML_FRAME_H

#include <cstdint>

#include "ombrix/mgmt/core/CmlTypes.h"
#include "ombrix/mgmt/msg/CmlMsg.h"

struct CmlOsContext;
struct CmlBeskContext;
struct CmlArvoContext;

// ---- global objects ----

extern CmlOsContext gCmlOs;
extern CmlMsgRing gCmlMsgRing;
// Context 1 serves every Besk operation but three groups of parameter
// accessors: context 2 those of generations {7, 8, 10} or {6, 7, 8, 10},
// context 3 those of generation 10, of generations 8 and 10 and the phy
// tables, context 4 those of generation 9.
extern CmlBeskContext gCmlBesk1, gCmlBesk2, gCmlBesk3, gCmlBesk4;
extern CmlApiContext gCmlApi;
extern CmlArvoContext gCmlArvo;
extern CmlErrorRecord gCmlLastError;

// ---- last error ----

// Zeroes the record; every failure path calls it right before recording.
void CmlClearLastError();
// ORs the flags into the record and appends one line per source the flags
// name (API, OS, driver, firmware, in that order).
void CmlSetLastError(uint32_t flags, uint32_t apiCode, uint32_t osErrno, uint32_t driverStatus,
                     uint32_t firmwareCode, const char *firmwareText, const char *firmwareErrorText);
// Shorthands: clear, then record an API error or an OS errno.
void CmlRecordApiError(uint32_t apiCode);
void CmlRecordOsError(int osErrno);
int CmlGetLastError(CmlErrorRecord *out);
// A failed operation that could not give back what it had changed marks its
// error kCmlErrLeftSet (or says so otherwise) and keeps the give-back's own
// failure here, so that it can be named too; an operation whose result
// stands for two failures keeps its second one here the same way.
// CmlKeepPutBackError copies the last error in (call it right after the
// failure), CmlGetPutBackError reads it.
void CmlKeepPutBackError();
int CmlGetPutBackError(CmlErrorRecord *out);
// The object such a put-back was for (a drive, a unit), kept after
// CmlKeepPutBackError, which forgets the one before; all 0xFF when the
// put-back named none.
void CmlKeepPutBackObject(const CmlAddress &object);
int CmlGetPutBackObject(CmlAddress *out);
// With a nonzero language the text is rebuilt first from the localised
// files in `directory`.
int CmlGetLastErrorText(CmlErrorRecord *out, uint32_t language, const char *directory);
uint32_t CmlGetLastApiError();

// The first failure of an operation that goes on past a failed step (to
// finish or give back what it has changed) and still fails in the end:
// noted when it happens, given back as the operation's result.
class CmlFirstFailure {
 public:
  // Keeps the last-error record, unless a failure is kept already.
  void note();
  bool failed() const { return failed_; }
  // -1 with the kept record put back in place, or 0 when nothing failed.
  [[nodiscard]] int result() const;

 private:
  bool failed_ = false;
  CmlErrorRecord kept_{};
};

// What a failed operation does to give back what it had changed: runs
// `putBack` (0 when it gave it back), keeping the operation's failure as
// the last error; a put-back that fails is kept (CmlKeepPutBackError) and
// marks that failure kCmlErrLeftSet.
// `object`, when given, is kept as what a failed put-back was for.
template <class PutBack>
void CmlPutBackAfterFailure(PutBack putBack, const CmlAddress *object = nullptr) {
  CmlFirstFailure failure;
  failure.note();
  const bool back = putBack() == 0;
  if (!back) CmlKeepPutBackError();
  if (!back && object != nullptr) CmlKeepPutBackObject(*object);
  (void)failure.result();  // noted above: it only puts the failure back in place
  if (!back) gCmlLastError.flags |= kCmlErrLeftSet;
}

// A rescan's failures: the first kept as CmlFirstFailure keeps it, and each
// added, with its object, to the caller's list (none when it is null).
class CmlRescanFailureLog {
 public:
  explicit CmlRescanFailureLog(CmlRescanFailures *list);
  void note(uint32_t what, const CmlAddress &object);
  [[nodiscard]] int result() const { return first_.result(); }

 private:
  CmlFirstFailure first_;
  CmlRescanFailures *list_;
};

// ---- address codec ----

[[nodiscard]] int CmlMakeControllerAddress(uint32_t controller, CmlAddress *out);
[[nodiscard]] int CmlMakeUnitAddress(uint32_t controller, uint32_t level3, uint32_t unit, uint32_t level1, uint32_t level2,
                       CmlAddress *out);
[[nodiscard]] int CmlMakePortAddress(uint32_t controller, uint32_t port, CmlAddress *out);
[[nodiscard]] int CmlMakeDriveAddress(uint32_t controller, uint32_t port, CmlAddress *out);
[[nodiscard]] int CmlMakePhyAddress(uint32_t controller, uint32_t phy, CmlAddress *out);
[[nodiscard]] int CmlAddressGetController(CmlAddress a, uint32_t *controller);
[[nodiscard]] int CmlAddressGetUnit(CmlAddress a, uint32_t *controller, uint32_t *level3, uint32_t *unit, uint32_t *level1,
                      uint32_t *level2);
[[nodiscard]] int CmlAddressGetUnitNumber(CmlAddress a, uint32_t *unit);
[[nodiscard]] int CmlAddressGetPort(CmlAddress a, uint32_t *controller, uint32_t *port);
[[nodiscard]] int CmlAddressGetDrive(CmlAddress a, uint32_t *controller, uint32_t *port);
[[nodiscard]] int CmlAddressGetPhy(CmlAddress a, uint32_t *controller, uint32_t *phy);
[[nodiscard]] int CmlGetPortAddressOnly(CmlAddress a, CmlAddress *out);
[[nodiscard]] int CmlAddressGetEnclosure(CmlAddress a, uint32_t *controller, uint32_t *enclosure);
[[nodiscard]] int CmlAddressGetFan(CmlAddress a, uint32_t *controller, uint32_t *enclosure, uint32_t *element);
[[nodiscard]] int CmlAddressGetPowerSupply(CmlAddress a, uint32_t *controller, uint32_t *enclosure, uint32_t *element);
[[nodiscard]] int CmlAddressGetDoor(CmlAddress a, uint32_t *controller, uint32_t *enclosure, uint32_t *element);
[[nodiscard]] int CmlAddressGetAlarm(CmlAddress a, uint32_t *controller, uint32_t *enclosure, uint32_t *element);
[[nodiscard]] int CmlAddressGetSlot(CmlAddress a, uint32_t *controller, uint32_t *enclosure, uint32_t *element);
[[nodiscard]] int CmlAddressGetTempSensor(CmlAddress a, uint32_t *controller, uint32_t *enclosure, uint32_t *element);
[[nodiscard]] int CmlAddressToEnclosure(CmlAddress a, CmlAddress *out);

// ---- other public operations ----

const char *CmlGetApiVersion();
const char *CmlGetLegalNotice();
[[nodiscard]] int CmlGetControllerList(CmlAddressList16 *out);
[[nodiscard]] int CmlGetControllerGeneration(CmlAddress controller, uint32_t *code);
[[nodiscard]] int CmlGetCompatInfo(CmlAddress controller, uint8_t *out128);
[[nodiscard]] int CmlInitBbu();
[[nodiscard]] int CmlLockDoor(CmlAddress door);
[[nodiscard]] int CmlUnlockDoor(CmlAddress door);
[[nodiscard]] int CmlGetUnitAddressOfOsDevice(const char *device, CmlAddress *out);

// The core operation behind CmlGetCompatInfo.
[[nodiscard]] int CmlCoreGetCompatInfo(CmlApiContext *api, CmlAddress controller, uint8_t *out128);

#endif
