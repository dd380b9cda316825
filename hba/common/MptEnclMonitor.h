// The enclosure watch of the IR and IT libraries: the kept extended status
// of each enclosure (filled at discovery, replaced by every scan that reads
// it), the library events a change of it raises, and the monitor thread
// that scans every controller every 300 seconds or so. Each library hands
// in its registrations, SES requests, controller table and drive list.
#ifndef HBA_COMMON_MPT_ENCL_MONITOR_H
#define HBA_COMMON_MPT_ENCL_MONITOR_H

#include <pthread.h>
#include <stdint.h>

#include <type_traits>
#include <vector>

#include "cli/services/ResultFunction.h"
#include "hba/common/MptAen.h"
#include "hba/common/MptEventText.h"
#include "hba/common/MptSes.h"
#include "qdx/QdxEvents.h"
#include "qdx/QdxPdRecords.h"

namespace hba {

// The monitor wakes every 3000 ms and scans on its 101st wake.
inline constexpr uint32_t kMptMonitorTickMs = 3000;
inline constexpr uint32_t kMptMonitorScanAfterMs = 300000;
inline constexpr uint32_t kMptEnclStatusRecord = 4096;
inline constexpr uint32_t kMptEnclStatusSlots = 32;

// What the watch keeps of one enclosure between scans; each status slot
// holds one, allocated with calloc (so not yet known) and freed with free.
struct KeptEnclStatus {
  uint8_t record[kMptEnclStatusRecord];  // the last extended status read
  EnclStatusHeld held;                   // the elements of it the page held
  bool known;                            // a read has succeeded
};
// calloc makes it and free ends it: no constructor or destructor may be
// needed, and zero bytes must mean "not yet known".
static_assert(std::is_trivial_v<KeptEnclStatus>);
static_assert(sizeof(KeptEnclStatus::record) >= AB_ENCL_STATUS_EX_HDR_SIZE, "the record holds the extended status head");
static_assert(sizeof(EnclStatusHeld::count) == sizeof(AB_ENCL_STATUS_EX_S::typeCount));

// An event a scan raises: its code, class and element index, of the widths
// of the event record's code, class and element argument.
struct EnclChange {
  uint32_t code;
  int8_t eventClass;
  uint32_t element;
};
static_assert(std::is_same_v<decltype(EnclChange::code), decltype(VZ_EVT_DETAIL::code)>);
static_assert(std::is_same_v<decltype(EnclChange::eventClass), decltype(VZ_EVT_DETAIL::eventClass)>);
static_assert(sizeof(EnclChange::element) == 4, "the element argument fills event bytes 36-39");

// Compares a successful read with what is kept and keeps the read in its
// place. Elements are compared only where both hold them, and an element
// the read did not hold keeps its earlier status; before the first known
// status only the temperature conditions, which need no earlier status,
// are raised.
std::vector<EnclChange> TakeEnclosureStatus(KeptEnclStatus *kept, const uint8_t *record, const EnclStatusHeld &held);

struct EnclMonitorLib {
  ResultFunction<const AenLib &()> aen;
  ResultFunction<const EventTextStyle &()> text;
  ResultFunction<const SesLib &()> ses;
  ResultFunction<uint32_t()> count;
  // The controller at a table position; false when none.
  ResultFunction<bool(uint32_t position, uint32_t *ctrlId)> at;
  ResultFunction<pthread_mutex_t *(uint32_t ctrlId)> mutexOf;
  // The controller's 32 kept-status slots (each null or a KeptEnclStatus);
  // null for an unknown controller.
  ResultFunction<KeptEnclStatus **(uint32_t ctrlId)> statusSlots;
  ResultFunction<uint32_t(uint32_t ctrlId, std::vector<QdxPdAddress> *out)> driveList;
  // Run with every drive list a scan reads (may be null).
  void (*withDriveList)(uint32_t ctrlId, const std::vector<QdxPdAddress> &list);
};

// Starts the monitor thread (0, 0x8015, 0x8003).
[[nodiscard]] uint32_t SetupEnclosureFaultMonitor(const EnclMonitorLib &M);
// One scan of every controller: drive list, enclosure scans, then the news
// for the listeners.
void ScanEnclosures(const EnclMonitorLib &M);
// Discovery's baseline of one enclosure, and one enclosure's scan.
[[nodiscard]] uint32_t InitEnclosureStatus(const EnclMonitorLib &M, uint32_t ctrlId, uint16_t enclDeviceId, uint8_t enclIndex);
[[nodiscard]] uint32_t GetEnclosureFault(const EnclMonitorLib &M, uint32_t ctrlId, uint16_t enclDeviceId, uint8_t enclIndex);

}  // namespace hba

#endif
