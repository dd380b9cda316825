/*
 * Steps the configuration commands share: reporting a failed library call
 * and finding a volume by the ID users see (its device handle).
 */
#ifndef TESSMAR_IRSTEPS_H
#define TESSMAR_IRSTEPS_H

#include "tessmar/src/command/ControllerInfo.h"

// The library's last IOC status on the console, after a refused request.
void PrintIocStatus();
// Whether the last request left no IOC status (the driver failed it, or
// it was never sent).
[[nodiscard]] bool LastIocStatusIsZero();
// The same line for an IOC status kept from an earlier request.
void PrintIocStatusOf(const ZOLLIB2_IOC_STATUS &ioc);
// A failed library call on the console: the line naming the call (its
// format takes the program tag and the status), then the library's last
// IOC status. What could not be read is named wherever its answer would
// have decided or shown something.
// (The last IOC status alone at a debug level: DebugLastIocStatus of Display.h.)
void ReportLibraryFailure(const CHAR *line, QOV_STATUS status);
// A library call that failed on the console as ReportLibraryFailure does,
// with the read the call ended on, when it ended on a failed read that
// answered `status`: a refused change and a read the adapter did not
// answer are told apart.
void ReportCallFailure(const CHAR *line, QOV_STATUS status);
// That read's line alone ("failure reading IOC Page 6; ZOLLIB Status = ..."),
// where the call's own line and IOC status are printed otherwise. True
// when one was printed.
bool PrintFailedRead(QOV_STATUS status);
// Whether the library kept a failed read for the call that answered
// `status`: a failure then, whatever else the call reported.
[[nodiscard]] bool FailedReadKept(QOV_STATUS status);
// The line naming one kept failed read; false for a kind it cannot name.
bool PrintReadLine(const ZOLLIB2_FAILED_READ &read);
// The read a failed call ended on as PrintFailedRead names it, the last IOC
// status, then each read the same call failed after it with its own IOC
// status.
void PrintFailedReads(QOV_STATUS status);
// Each read the last failed call failed after the one it ended on, with its
// own IOC status.
void PrintFurtherFailedReads();
// The reads of a failed call, kept to be named after later calls: its
// status, the IOC status it left, the read it ended on when the library
// kept one for that status, and the reads it failed after that one.
struct CallFailureReads {
  QOV_STATUS status = QOV_STATUS_SUCCESS;
  ZOLLIB2_IOC_STATUS ioc{};
  ZOLLIB2_FAILED_READ read{};
  ZOLLIB2_FAILED_READ further[4] = {};
  U32 furtherCount = 0;
};
// Those of the call that just answered `status`.
[[nodiscard]] CallFailureReads KeepCallFailureReads(QOV_STATUS status);
// After the call's own line: the read it ended on, the IOC status, and
// when the first was named, each further read with its own IOC status.
void PrintCallFailureReads(const CallFailureReads &kept);
// A failed call with its line (taking the program tag and the status).
struct KeptCallFailure {
  const CHAR *line = nullptr;
  CallFailureReads reads;
};
// The call that just answered `status`, kept.
[[nodiscard]] KeptCallFailure KeepCallFailure(const CHAR *line, QOV_STATUS status);
// A kept call on the console as ReportCallFailure names it when it fails.
void PrintKeptCallFailure(const KeptCallFailure &kept);

// How a volume search over the adapter's volumes ended.
enum class VolumeSearch { Found, NotFound, Failed };
struct VolumeSearchRule {
  bool skipInvalidPage;    // a volume whose page the firmware refuses is passed over
  bool goOnAfterFailure;   // another failed read is remembered, the search goes on
};
// Reads the first `count` volumes by index until the one whose DevHandle is
// `volumeId`, into `volume`. A volume read in part has its DevHandle and is
// searched as read; *foundStatus holds what the found volume's read answered.
// A failed read is reported (ReportCallFailure); with goOnAfterFailure the
// search goes on and *readFailed says it happened.
VolumeSearch FindVolumeById(CONTROLLER_INFO *ctx, U32 count, U32 volumeId, ZOLLIB2_RAID_VOLUME_INFO *volume,
                            VolumeSearchRule rule, bool *readFailed, QOV_STATUS *foundStatus = nullptr);
// Whether a volume record whose read answered `status` came back with what
// was read: a failure of its names or its host address alone leaves the
// rest, marked. One whose state could not be read is not (only DISPLAY,
// which shows it marked, takes it: VolumeStateUnread).
[[nodiscard]] bool VolumeReadInPart(QOV_STATUS status, const ZOLLIB2_RAID_VOLUME_INFO &volume);
// Whether a volume record whose read answered `status` came back with all
// but its state, which could not be read.
[[nodiscard]] bool VolumeStateUnread(QOV_STATUS status, const ZOLLIB2_RAID_VOLUME_INFO &volume);
// Whether a volume read that answered `status` (read just now) was handed
// over whole but for its progress, the RAID Volume progress indicator
// being what could not be read.
[[nodiscard]] bool VolumeProgressAloneUnread(QOV_STATUS status);
// Whether a volume read that answered `status` (read just now) could not
// read the progress indicator, alone or after the reads of a volume read
// in part: the record came back with the rest.
[[nodiscard]] bool VolumeProgressUnread(QOV_STATUS status);
// Whether a member or hot-spare record whose read answered `status` came
// back with what was read: its identity, host address or paths alone
// failed, its marks telling which.
[[nodiscard]] bool PhysDiskReadInPart(QOV_STATUS status, const ZOLLIB2_RAID_PHYSDISK_INFO &disk);
// Reads one volume by index into a cleared record.
[[nodiscard]] QOV_STATUS ReadVolumeByIndex(CONTROLLER_INFO *ctx, U32 index, ZOLLIB2_RAID_VOLUME_INFO *volume);

// The volume IDs of the adapter's active RAID configuration, read from the
// adapter's own page rather than the library's lists: the library answers
// the first step of a change that failed, also one after the change was
// made, and this tells what the change left.
struct AdapterVolumes {
  U32 count = 0;
  U16 volumeId[256] = {};
  bool Holds(U32 id) const;
  // A volume here that `before` did not hold; its ID in *id.
  bool NewSince(const AdapterVolumes &before, U32 *id) const;
};
// False, reported, when the page cannot be read; an adapter
// without a configuration holds no volume.
[[nodiscard]] bool ReadAdapterVolumes(CONTROLLER_INFO *ctx, AdapterVolumes *out);

#endif
