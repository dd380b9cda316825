// The end of a run: turning the command driver's result into the process
// status. Object-syntax commands have reported in their status blocks; an
// older-syntax command ends with "\nExit Code: 0x%02x\n", a recorded firmware
// status first explained by a text from one of two description tables.
#pragma once

#include <cstddef>
#include <cstdint>

struct FwErrorDescription {
  std::uint32_t code;
  const char* text;
};

inline constexpr std::size_t kFwErrorDescriptionCount = 140;

// Both tables hold the same codes in the same order; one speaks of disks and
// a passphrase, the other of drives and a security key.
extern const FwErrorDescription fwErrorDescriptions[kFwErrorDescriptionCount];
extern const FwErrorDescription fwErrorDescriptionsDrive[kFwErrorDescriptionCount];

// Chooses the drive wording; the controller processor sets it for a RAID
// controller whose OEM identifier is 2 and clears it for any other.
extern bool gDriveWording;
// The status of that controller's OEM identifier read when it failed (0 when
// it was read): the wording is then not known, and a firmware status is not
// explained in either.
extern int gDriveWordingUnread;

// Printed for a firmware status that has no row.
inline constexpr const char* kUnknownFwError = "\n  Unknown error \n";

// The text of the first row with that code in the table gDriveWording
// chooses, or null when there is none.
const char* findFwErrorDescription(std::uint32_t code);

// The process status of a run whose driver answered `status`. For the
// object syntax that is the status itself, printed nowhere. Otherwise the
// model's last error is taken (and reset), a recorded firmware status is
// explained, and the exit-code line is printed as the run's final text. A
// firmware status whose wording is not known (gDriveWordingUnread) is not
// explained: the line names the OEM identifier read with its status, which
// the run then ends with. In both syntaxes a status that does not fit the
// process status's byte exits 255 (processExitStatus); the exit-code line
// still prints the whole status.
[[nodiscard]] int finishRun(int status, bool objectSyntax);
