/*
 * DISPLAY: the report of one controller in four sections (controller, IR
 * volumes, physical devices, enclosures), each piece written to the console
 * and to the optional output file. STATUS shares the volume PI lines.
 */
#ifndef TESSMAR_DISPLAY_H
#define TESSMAR_DISPLAY_H

#include "tessmar/src/command/ControllerInfo.h"

// Set by DISPLAY's JOVFRU word: every device block gets the OEM FRU line.
extern BOOLEAN gJovFRU;

// The sections; 1 for success.
U32 getControllerConfig(CONTROLLER_INFO *PtrControllerInfo, PAL_FILE *fPtr);
[[nodiscard]] U32 getLogicalDriveConfig(CONTROLLER_INFO *PtrControllerInfo, PAL_FILE *fPtr);
[[nodiscard]] U32 getPhysicalDriveConfig(CONTROLLER_INFO *PtrControllerInfo, PAL_FILE *fPtr);
[[nodiscard]] U32 getEnclosureConfig(CONTROLLER_INFO *PtrControllerInfo, PAL_FILE *fPtr);

// An entry of DISPLAY's device list: 1 attached device (a
// ZOLLIB2_DEVICE_INFO), 2 member disk or 3 hot spare (a
// ZOLLIB2_RAID_PHYSDISK_INFO).
struct DEVICE_LIST {
  U8 deviceInfoType;
  void *ptrDeviceInfo;
};
// The list with its room: an entry beyond `capacity` is never written; its
// record is freed and counted in `leftOut`.
struct DISPLAY_DEVICE_LIST {
  DEVICE_LIST *entries;
  U32 capacity;
  U32 used;
  U32 leftOut;
};
// TRUE when the entry was kept.
[[nodiscard]] BOOLEAN DisplayListAppend(DISPLAY_DEVICE_LIST *list, U8 kind, void *record);

// One device block; the result of its OEM FRU step (TRUE without one).
[[nodiscard]] BOOLEAN PrintDeviceBlock(CONTROLLER_INFO *PtrControllerInfo, const DEVICE_LIST &e, PAL_FILE *fPtr);

// One piece of section text: formatted into the 256-character line buffer,
// then written to the console and to fPtr (nothing for a null file).
void DisplayPrint(PAL_FILE *fPtr, const CHAR *fmt, ...) __attribute__((format(printf, 2, 3)));
// The second half of a debug pair: the IOC status of the last request.
void DebugLastIocStatus(U32 level);
// A read whose lines DISPLAY goes on without: named on the console (the
// line takes the program tag and the library status), and the DISPLAY that
// printed it fails once every section has been printed.
void DisplayLost(const CHAR *line, QOV_STATUS status);
// The same for a library call whose line does not name the read it ended
// on: the read the library kept for that status is named after it.
void DisplayLostCall(const CHAR *line, QOV_STATUS status);
// The second half of DisplayLost, after a naming line of the caller's own.
void DisplayLostIocStatus();
// The second half of DisplayLostCall, after a naming line of the caller's
// own: the read kept for that status, the IOC status, then each read the
// same call failed after it.
void DisplayLostReads(QOV_STATUS status);
// Whether anything DISPLAY would have shown could not be read; cleared by
// each DISPLAY.
[[nodiscard]] BOOLEAN DisplayWasLost();
// The PI lines of a volume or a device (when the controller supports PI):
// the compatibility check of `handle` as its own source. FALSE, with the
// check named through DisplayLost, when the check failed.
[[nodiscard]] BOOLEAN PrintPiLines(CONTROLLER_INFO *PtrControllerInfo, ZOLLIB2_HANDLE *handle, PAL_FILE *fPtr);
// STATUS's lines of volume index i; FALSE when a running operation reports
// no blocks on an enabled volume or the PI check failed. `progressUnread`:
// the volume's progress indicator could not be read (its read is named by
// the caller), so a running operation's progress lines are marked unread.
[[nodiscard]] BOOLEAN PrintVolumeStatus(CONTROLLER_INFO *PtrControllerInfo, U32 i, ZOLLIB2_RAID_VOLUME_INFO *volume,
                                        bool progressUnread);
// BIOS page 2 in effect into `page` (112 bytes); TRUE when it was read,
// else reported through DisplayLost.
[[nodiscard]] BOOLEAN ReadBiosPage2(CONTROLLER_INFO *PtrControllerInfo, U8 *page);

#endif
