/*
 * Turns a reason number and its detail word into one English sentence. Reasons whose sentence
 * needs numbers from the detail go through a switch to a builder; the others come from a table
 * indexed by the reason, with a common fallback for what neither knows. Builders format into
 * buffers held in one function-level list, so callers get a plain pointer that they must not free.
 * The drive-mix reason has its own table of bits and may return either a constant or a built
 * sentence.
 */
#include "tessmar/src/command/ErrorTexts.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Room for a built sentence with its terminator; makeText cuts a longer one at 255 characters.
constexpr U32 kTextSize = 256;

// Texts made for one run; released when the program ends.
std::vector<std::unique_ptr<CHAR[]>> &madeTexts() {
  static std::vector<std::unique_ptr<CHAR[]>> texts;
  return texts;
}

// Each call adds a new buffer, so earlier results stay valid. The list holds pointers to the
// arrays, so growing it moves the pointers but not the text. The format attribute lets the
// compiler check arguments against fmt.
__attribute__((format(printf, 1, 2))) CHAR *makeText(const CHAR *fmt, ...) {
  auto text = std::make_unique<CHAR[]>(kTextSize);
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text.get(), kTextSize, fmt, ap);
  va_end(ap);
  madeTexts().push_back(std::move(text));
  return madeTexts().back().get();
}

// Reasons whose sentence is a constant (0 where a builder makes it).
constexpr const CHAR *kFixed[] = {
    "No Errors returned",
    nullptr,
    "Drives specified cannot be used as RAID member as they are a mix of SAS and SATA type drives",
    "Drives specified cannot be used as RAID member as they are a mix of SSD and Non-SSD type drives",
    nullptr,
    nullptr,
    "The number of drives specified exceeds the maximum allowed for the requested volume type",
    "The number of drives specified exceeds the maximum allowed for all volumes combined in the adapter.",
    "The number of drives specified does not meet the minimum required to create a RAID volume of requested type",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "The current firmware does not support 64 Bit addressing, so volume size greater than 2TB cannot be created",
    "The current controller has initiator-only firmware and does not support RAID. Please flash RAID0, RAID1, "
    "RAID1E or RAID10 enabled firmware to create a RAID volume",
    "Requested volume type cannot be supported by current controller firmware",
    "The drive specified as HotSpare is not on the same controller where the RAID volume resides",
    nullptr,
    "There are no existing volumes on the controller to allow adding a HotSpare.",
    "There are no RAID1/RAID1E volumes on the controller to allow adding a HotSpare.",
    nullptr,
    "The controller firmware supports only even number of drives for a RAID10 volume.",
    "The controller firmware supports only odd number of drives for a RAID1E volume.",
    "The controller firmware supports only even number of drives for a RAID1E volume.",
    "RAID10 Volume type is not supported by current controller firmware.",
    nullptr,
    nullptr,
    "Creation of PI enabled volume is not supported by current controller firmware.",
    "The number of drives specified exceeds the maximum configurable drives on the controller.",
};
// Ties the table to reasons 0 to 28, since the position is the reason number. A null entry needs a
// case in getErrorDescription; without one the reason reads as "Unknown Error".
static_assert(sizeof kFixed / sizeof kFixed[0] == 29);

constexpr const CHAR kUnknownError[] = "Unknown Error";

// Causes of an invalid drive, by the code in bits 24-31.
constexpr const CHAR *kInvalidDiskCauses[] = {
    nullptr,
    "The device is not a disk drive.",
    "The drive does not have 512 bytes block size.",
    "The drive must be at LUN 0.",
    "The device is a removable media.",
    "The device is of Unknown device type.",
    "The drive has one or more valid partitions.",
    "The drive is not attached to the current adapter.",
    "The drive could not be found.",
    "The drive block size is invalid.",
    "The drive does not have 4K bytes block size.",
    "The drive type is invalid.",
};

// Mixes of drives a volume cannot hold, by bit of the reason's detail.
struct MixRow {
  U32 bit;
  const CHAR *sentence;  // the mix alone
  const CHAR *part;      // the mix among others
};
constexpr MixRow kMixes[] = {
    {0x01, "Drives specified cannot be used as RAID member as they are a mix of SAS and SATA type drives",
     "SAS and SATA type drives, "},
    {0x02, "Drives specified cannot be used as RAID member as they are a mix of SSD and Non-SSD type drives",
     "SSD and Non-SSD type drives, "},
    {0x04, "Drives specified cannot be used as RAID members as they are a mix of different sector sizes",
     "different sector sizes, "},
    {0x08, "Drives specified cannot be used as RAID member as they are mixture of PI and non PI drives",
     "PI and non PI drives, "},
    {0x10, "Drives specified cannot be used as RAID member as they are a mix of PI enabled and PI disabled drives",
     "PI enabled and PI disabled drives, "},
};

#if defined(TESSMAR_GEN2)
// The format and the cast are a pair: a change to one needs the same change to the other, as the
// value is passed through variable arguments.
#define TESSMAR_BIG_NUMBER "%d"
#define TESSMAR_BIG_VALUE(v) static_cast<int>(v)
#else
#define TESSMAR_BIG_NUMBER "%lld"
#define TESSMAR_BIG_VALUE(v) static_cast<long long>(static_cast<U64>(v))
#endif

// The detail packs the cause in bits 24-31, the bus in bits 8-15 and the target in bits 0-7; bits
// 16-23 are not used. 0x06000102 gives cause 6, bus 1, target 2. Cause 0 or one past the table
// leaves the sentence ending after the period and blank.
CHAR *getInvalidDiskFoundError(U32 sub) {
  const U32 code = sub >> 24;
  const CHAR *cause = code < sizeof kInvalidDiskCauses / sizeof kInvalidDiskCauses[0] ? kInvalidDiskCauses[code] : nullptr;
  return makeText("Invalid drive specified at Bus:%d Target:%d. %s", static_cast<int>((sub >> 8) & 0xFF),
                  static_cast<int>(sub & 0xFF), cause != nullptr ? cause : "");
}

// The enclosure is in the upper 16 bits and the slot in the lower 16: 0x00030005 shows as <3:5>.
// getMultiPathDriveFoundError splits its detail the same way.
CHAR *getMultiPortedDriveUnsupportedError(U32 sub) {
  return makeText(
      "Cannot create volume using Muliported Drives. The targets at Encl:Slot <%d:%d> are dual ports of same drive.",
      static_cast<int>(sub >> 16), static_cast<int>(sub & 0xFFFF));
}

CHAR *getMultiPathDriveFoundError(U32 sub) {
  return makeText(
      "Cannot use a drive with the same or alternate path in volume creation. Drive specified at Encl:Slot <%d:%d> "
      "is either same or alternate path to another drive specified as part of volume creation.",
      static_cast<int>(sub >> 16), static_cast<int>(sub & 0xFFFF));
}

CHAR *getMigrationSecondaryTooSmallError(U32 sub) {
  return makeText(
      "The size of secondary drive is smaller than the primary. The minimum required size is %d Bytes.",
      static_cast<int>(sub));
}

CHAR *getMigrationPrimaryPartitionTooBigError(U32 sub) {
  return makeText(
      "The size of primary partition in the primary drive is %d Bytes and is less than requested volume size.",
      static_cast<int>(sub));
}

// A detail other than 1 or 2 gives an empty text, not a null pointer, so the caller can print the
// result without a check.
CHAR *getMigrationInvalidParameterError(U32 sub) {
  if (sub == 1)
    return makeText("%s",
                    "Cannot migrate data. The volume must be allowed to synchronize to enable migrating data.");
  if (sub == 2) return makeText("%s", "Cannot migrate data. Migration can be done only for RAID 1 (IM) volume type");
  return makeText("%s", "");
}

CHAR *getMaxCapacityOutOfRangeError(U32 sub) {
  return makeText(
      "One or more drives do not have the capacity to hold the size of volume requested. The maximum volume size "
      "that can be created is " TESSMAR_BIG_NUMBER " MB.",
      TESSMAR_BIG_VALUE(sub));
}

// The library gives the size in whole MiB (a byte count of a drive does
// not fit the detail); shown in bytes, in full, by both builds.
CHAR *getZolLibRCSHSTooSmallError(U32 sub) {
  // The value is widened to 64 bits before the shift; in 32 bits a size of 4096 MiB or more would
  // lose its upper bits. 571786 becomes 599561076736.
  return makeText(
      "Cannot add HotSpare as the size of the drive is smaller than the size of exising volumes. The minimum "
      "required HotSpare drive size is %llu Bytes.",
      static_cast<unsigned long long>(sub) << 20);
}

CHAR *getZolLibRCSHSMaxGlobalHotSparesLimitError(U32 sub) {
  return makeText("Limit on Maximum Global HotSpares (%d) reached.", static_cast<int>(sub));
}

CHAR *getZolLibRCSExceedsMaxVolumeCountError(U32 sub) {
  return makeText("Maximum number of Volumes (%d) reached.", static_cast<int>(sub));
}

// Builds the list for two or more mixes by appending to the buffer of makeText, which is larger
// than the opening words and has room for the five parts together. Bits without a row add nothing.
CHAR *ParseErrorCode(U32 sub) {
  CHAR *text = makeText("%s", "Drives specified cannot be used as RAID member as they are a mix of ");
  for (const MixRow &row : kMixes) {
    // The bound is the room still free after the present text, less one for the terminator.
    if (sub & row.bit) PalStrncat(text, row.part, kTextSize - 1 - PalStrlen(text));
  }
  const U32 length = PalStrlen(text);
  // Replaces the comma of the last part with a period. The blank after it stays, so the text ends
  // in ". ".
  if (length >= 2) text[length - 2] = '.';
  return text;
}

// A detail equal to one row's bit gets that row's constant sentence. Otherwise one known bit is
// enough for a built list: 0x03 names two mixes, and 0x21 names just the SAS and SATA mix. With no
// known bit, as in 0 or 0x20, the reason is unknown.
const CHAR *incompatibleDrives(U32 sub) {
  for (const MixRow &row : kMixes) {
    if (sub == row.bit) return row.sentence;
  }
  U32 known = 0;
  for (const MixRow &row : kMixes) known |= row.bit;
  return (sub & known) != 0 ? ParseErrorCode(sub) : kUnknownError;
}

}  // namespace

// The detail matters just for the reasons in the switch; the table ignores it. The result is never
// null.
const CHAR *getErrorDescription(U32 StatusValue, U32 SubStatus) {
  const U32 sub = SubStatus;
  switch (StatusValue) {
    case 1: return getInvalidDiskFoundError(sub);
    case 4: return getMultiPortedDriveUnsupportedError(sub);
    case 5: return getZolLibRCSExceedsMaxVolumeCountError(sub);
    case 9: return getMigrationSecondaryTooSmallError(sub);
    case 10: return getMigrationPrimaryPartitionTooBigError(sub);
    case 11: return getMigrationInvalidParameterError(sub);
    case 12: return getMaxCapacityOutOfRangeError(sub);
    case 17: return getZolLibRCSHSTooSmallError(sub);
    case 20: return getZolLibRCSHSMaxGlobalHotSparesLimitError(sub);
    case 25: return getMultiPathDriveFoundError(sub);
    case 26: return incompatibleDrives(sub);
    default: break;
  }
  // The bound is tested before the table is indexed, so a reason such as 0xFFFFFFFF falls through
  // to the unknown text.
  if (StatusValue < sizeof kFixed / sizeof kFixed[0] && kFixed[StatusValue] != nullptr) return kFixed[StatusValue];
  return kUnknownError;
}
