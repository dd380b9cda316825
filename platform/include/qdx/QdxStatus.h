/*
 * Command statuses the Qdx firmware writes into byte 2 of a frame.
 */
#ifndef QDX_STATUS_H
#define QDX_STATUS_H

#include <cstdint>

enum QdxStatus : uint8_t {
  kQdxStatOk = 0x00,
  kQdxStatNotSupportedNow = 0x01,   // not supported at this time
  kQdxStatInvalidCommand = 0x02,    // the firmware does not know the opcode
  kQdxStatInvalidParameter = 0x03,  // invalid arguments (also a short write)
  kQdxStatCheckConfig = 0x04,
  kQdxStatCannotTerminate = 0x05,
  kQdxStatInvalidArrayIndex = 0x09,
  kQdxStatPositionInUse = 0x0A,     // also the preset "not processed" status of a packet
  kQdxStatResourceInUse = 0x0B,
  kQdxStatDeviceNotFound = 0x0C,    // the device does not exist
  kQdxStatCapacityTooSmall = 0x0D,
  kQdxStatFlashAllocFail = 0x0E,    // not enough flash memory for the image
  kQdxStatFlashBusy = 0x0F,
  kQdxStatFlashError = 0x10,
  kQdxStatImageCorrupt = 0x11,
  kQdxStatImageIncomplete = 0x12,
  kQdxStatFlashSequence = 0x13,
  kQdxStatFlashNotOpen = 0x14,
  kQdxStatLdCcInProgress = 0x17,
  kQdxStatLdInitInProgress = 0x18,
  kQdxStatBlockBeyondCapacity = 0x19,
  kQdxStatMaxLdsConfigured = 0x1A,
  kQdxStatLdNotOptimal = 0x1B,
  kQdxStatLdRebuildInProgress = 0x1C,
  kQdxStatLdReconInProgress = 0x1D,
  kQdxStatWrongRaidLevel = 0x1E,
  kQdxStatMaxSpares = 0x1F,
  kQdxStatNoMemory = 0x20,
  kQdxStatComponentAbsent = 0x22,   // the hardware component is not present
  kQdxStatNotFound = 0x23,          // the object (e.g. an event sequence number) does not exist
  kQdxStatNotInEnclosure = 0x24,
  kQdxStatPdClearInProgress = 0x25,
  kQdxStatPdWrongAttributes = 0x26,
  kQdxStatPatrolReadDisabled = 0x27,
  kQdxStatInvalidRow = 0x28,
  kQdxStatScsiDoneWithError = 0x2D, // a pass-through ended with a SCSI error (sense returned)
  kQdxStatIoFailed = 0x2E,
  kQdxStatWrongState = 0x32,        // the device is in a state that does not allow the command
  kQdxStatLdOffline = 0x33,
  kQdxStatForeignIncomplete = 0x3B,
  kQdxStatNotSupportedByHw = 0x3D,
  kQdxStatCcDisabled = 0x3E,
  kQdxStatCopybackInProgress = 0x3F,
  kQdxStatSecurityDisabled = 0x42,  // drive security not enabled (no key)
  kQdxStatKeyAlreadySet = 0x43,
  kQdxStatKeyInvalid = 0x46,
  kQdxStatKeyAuthFailed = 0x48,
  kQdxStatSecureLdPresent = 0x4B,
  kQdxStatCryptoEraseNotAllowed = 0x4D,
  kQdxStatPdSecurityInvalid = 0x4E,
  kQdxStatPreservedCache = 0x54,    // cache held for offline or missing virtual drives
  kQdxStatPowerStateBusy = 0x55,    // a drive power-state change is still running
  kQdxStatPowerStateBusy2 = 0x56,
  kQdxStatPdPowerState = 0x57,      // drives not in the power state the command needs
  kQdxStatNoPdsForPatrolRead = 0x58,
  kQdxStatAecNotStopped = 0x61,
  kQdxStatSequenceMismatch = 0x67, // a record written with an outdated sequence number
  kQdxStatImageNotSupported = 0x68,
  kQdxStatOnlineResetNotPossible = 0x69,
};

#endif
