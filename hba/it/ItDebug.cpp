#include "hba/it/ItDebug.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include <syslog.h>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/HbaIni.h"
#include "hba/common/HbaOs.h"
#include "cli/services/TypedNumber.h"
#include "hba/it/ItSystem.h"

namespace it {

CABDebug gABDebugIT;
uint8_t gMaxManPageIT = 11;

namespace {

constexpr const char *kDebugFileName = "ambrisoldebugit.txt";
constexpr uint32_t kInvalidNumber = 0xFFFFFFFFu;

// Offsets in the library-parameter record of the fields the ini file sets.
constexpr size_t kMaxDrvrBufSize = 2057;
constexpr size_t kVendorId = 2059;
constexpr size_t kDeviceIdCount = 2061;
constexpr size_t kDeviceIds = 2065;
constexpr size_t kEnclosurePolling = 2085;
constexpr size_t kUploadSize = 2087;

// The ini file's decimal numbers are read whole as every typed number is
// (no sign, nothing after the digits) and within their field, never cut to
// its low bits: a setting that is no such number keeps its value.
template <typename T>
void decimal(const char *text, T *field) {
  readTypedNumberAs<T>(text, std::numeric_limits<T>::max(), field);
}

// A number as C writes its constants (0x hexadecimal, a leading 0 octal)
// within a 16-bit field; 0xFFFFFFFF, the invalid value the keys answer as
// they do, when it is no such number.
[[nodiscard]] uint32_t number(const char *text) {
  uint64_t v = 0;
  return readTypedPrefixed(text, 0xFFFF, &v) ? static_cast<uint32_t>(v) : kInvalidNumber;
}

void putParam16(size_t offset, uint32_t value) {
  uint16_t v = static_cast<uint16_t>(value);
  std::memcpy(reinterpret_cast<uint8_t *>(&gABSystemIT.libParam) + offset, &v, sizeof v);
}

void putParam32(size_t offset, uint32_t value) {
  std::memcpy(reinterpret_cast<uint8_t *>(&gABSystemIT.libParam) + offset, &value, sizeof value);
}

void copyText(char (&field)[1024], const char *value) { std::snprintf(field, sizeof field, "%s", value); }

void iniLog(const char *text) { DebugLog(kItLogIni, "%s", text); }

struct U16Key {
  const char *key;
  uint16_t CABDebug::*field;
};
const U16Key kU16Keys[] = {
    {"I2CMAXWRITESIZE", &CABDebug::i2cMaxWriteSize},
    {"I2CMAXREADSIZE", &CABDebug::i2cMaxReadSize},
    {"I2CMAXREADWRITESIZE", &CABDebug::i2cMaxReadWriteSize},
    {"I2CBMCI2CADDRESS", &CABDebug::bmcI2cAddress},
    {"I2C_RETRY_COUNT", &CABDebug::i2cRetryCount},
    {"I2C_DELAY_BTWN_PACKET", &CABDebug::i2cDelayBetweenPackets},
    {"I2C_DELAY_FOR_CONFIG", &CABDebug::i2cDelayForConfig},
    {"I2C_DELAY_FOR_DRIVE", &CABDebug::i2cDelayForDrive},
    {"I2C_FW_EVENTS_POLL_INTERVAL", &CABDebug::i2cFwEventsPollInterval},
    {"FWDOWNLOADSIZE", &CABDebug::fwDownloadSize},
};

void iniKey(const char *key, const char *value) {
  CABDebug &d = gABDebugIT;
  const bool has = *value != '\0';
  // The three keys that act without a value.
  if (std::strcmp(key, "DEVICEIDS") == 0) {
    uint32_t count = 0;
    if (has) {
      uint32_t v = number(value);
      if (v == kInvalidNumber) {
        DebugLog(kItLogIni, "%s Invalid DeviceID:\"%s\"\n", "CABDebug_ReadIniFile", value);
      } else {
        putParam16(kDeviceIds, v);
        count = 1;
      }
    }
    putParam32(kDeviceIdCount, count);
    return;
  }
  if (std::strcmp(key, "ENCLOSUREPOLLING") == 0) {
    uint32_t v = 300;
    if (has) {
      v = number(value);
      if (v == kInvalidNumber) {
        DebugLog(kItLogIni, "%s Invalid ENCLOSUREPOLLING:\"%s\"\n", "CABDebug_ReadIniFile", value);
        v = 300;
      } else if (v >= 1 && v <= 9) {
        v = 10;
      }
    }
    putParam16(kEnclosurePolling, v);
    return;
  }
  if (std::strcmp(key, "UPLOADSIZE") == 0) {
    uint32_t v = 0;
    if (has) {
      v = number(value);
      if (v == kInvalidNumber) {
        DebugLog(kItLogIni, "%s Invalid UPLOADSIZE:\"%s\"\n", "CABDebug_ReadIniFile", value);
        v = 0;
      }
    }
    putParam16(kUploadSize, v);
    return;
  }
  if (!has) return;
  uint8_t byte = 0;
  uint64_t wide = 0;
  if (std::strcmp(key, "DEBUGLEVEL") == 0) {
    if (hba::IniByte(value, &byte) && CABDebug_SetLevel(byte) != AB_SUCCESS) d.level = 0;
  } else if (std::strcmp(key, "DEBUGLEVEL2MASK") == 0) {
    if (readTypedPrefixed(value, 0xFFFFFFFFu, &wide)) d.level2Mask = static_cast<uint32_t>(wide);
  } else if (std::strcmp(key, "OVERWRITE") == 0) {
    if (hba::IniByte(value, &byte) && CABDebug_SetAppend(byte) != AB_SUCCESS) d.append = 1;
  } else if (std::strcmp(key, "LIBPATH") == 0) {
    copyText(gABSystemIT.libPath, value);
  } else if (std::strcmp(key, "MAXDRVRBUFSIZE") == 0) {
    uint32_t v = number(value);
    putParam16(kMaxDrvrBufSize, v == kInvalidNumber ? 0 : v);
  } else if (std::strcmp(key, "VENDORID") == 0) {
    uint32_t v = number(value);
    if (v == kInvalidNumber) {
      DebugLog(kItLogIni, "%s Invalid VendorID:\"%s\"\n", "CABDebug_ReadIniFile", value);
      v = 0x1000;
    }
    putParam16(kVendorId, v);
  } else if (std::strcmp(key, "SCSI_COMMAND_RETRY_COUNT") == 0) {
    decimal(value, &d.scsiCommandRetryCount);
  } else if (std::strcmp(key, "FWDOWNLOADTIMEOUT") == 0) {
    decimal(value, &d.fwDownloadTimeout);
  } else if (std::strcmp(key, "ROTATELOGSIZE") == 0) {
    decimal(value, &d.rotateLogSize);
  } else if (std::strcmp(key, "I2C_DRIVER_NAME") == 0) {
    copyText(d.i2cDriverName, value);
  } else if (std::strcmp(key, "MAXMANPAGECOUNT") == 0) {
    if (hba::IniByte(value, &byte)) gMaxManPageIT = byte > 64 ? 64 : byte;
  } else {
    for (const U16Key &k : kU16Keys)
      if (std::strcmp(key, k.key) == 0) decimal(value, &(d.*k.field));
  }
}

}  // namespace

void CABDebug_Initialize() {
  CABDebug &d = gABDebugIT;
  d.fp = nullptr;
  d.level = 0;
  d.append = 1;
  d.debugDir[0] = '\0';
  d.debugFilePath[0] = '\0';
  d.fwDownloadTimeout = 10;
  d.fwDownloadSize = 512;
  d.i2cRetryCount = 5;
  d.scsiCommandRetryCount = 20;
  d.i2cDelayBetweenPackets = 25;
  d.i2cDelayForConfig = 25;
  d.i2cDelayForDrive = 250;
  d.i2cFwEventsPollInterval = 10;
  d.bmcI2cAddress = 6;
  CABDebug_ReadIniFile();
}

void CABDebug_ReadIniFile() {
  gABDebugIT.level = 0;
  gABDebugIT.append = 1;
  gABSystemIT.simulation = 0;
  hba::ReadIniWords({iniLog, iniKey});
}

[[nodiscard]] uint32_t CABDebug_SetLevel(uint8_t value) {
  if (value > 2) return AB_ERR_INVALID_PARAM;
  gABDebugIT.level = value;
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t CABDebug_SetAppend(uint8_t overwrite) {
  if (overwrite > 1) return AB_ERR_INVALID_PARAM;
  gABDebugIT.append = overwrite == 0 ? 1 : 0;
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t CABDebug_SetDebugFileName(const char *directory) {
  return hba::SetDebugFilePath(directory, kDebugFileName, gABDebugIT.debugDir, gABDebugIT.debugFilePath);
}

void CABDebug_CleanUp() { gABDebugIT.fp = nullptr; }

void DebugLog(uint32_t, const char *, ...) {}

void DebugLogV(uint32_t, const char *, va_list) {}

uint32_t DebugHexDump(uint32_t level, const char *name, const void *, uint32_t length) {
  const CABDebug &d = gABDebugIT;
  if (d.level != 2 || (level & d.level2Mask) != 0) return AB_SUCCESS;
  char line[1024];
  std::snprintf(line, sizeof line, "Name: %s; Length: %d\n", name ? name : "", static_cast<int>(length));
  hba::OsPort().syslog(LOG_DEBUG, line);
  return AB_SUCCESS;
}

}  // namespace it
