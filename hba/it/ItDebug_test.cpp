// The IT library's ini keys with their conversions and the debug channel:
// DebugLog writes nothing, only a hex dump's name line reaches the system
// log, filtered by the level-2 mask.
#include <cstring>

#include "hba/it/ItDebug.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItTestSupport.h"

namespace ittest {
namespace {

using ItDebug = ItLibTest;

// Copies two bytes out of the library-parameter record at a byte offset. The copy is needed
// because the table's offsets are mostly odd, such as 2057 and 2059, where reading through a
// uint16_t pointer would be misaligned. The offsets follow the record's layout, so a change to its
// members moves what these rows read.
uint32_t param16(size_t offset) {
  uint16_t v = 0;
  std::memcpy(&v, reinterpret_cast<const uint8_t *>(&it::gABSystemIT.libParam) + offset, 2);
  return v;
}

// The four-byte twin of param16, used for the device id count at 2061. The first id follows
// directly, at 2061 + 4 = 2065.
uint32_t param32(size_t offset) {
  uint32_t v = 0;
  std::memcpy(&v, reinterpret_cast<const uint8_t *>(&it::gABSystemIT.libParam) + offset, 4);
  return v;
}

// One check: the text becomes the whole ini file and a single field is compared. A text that
// affects several fields therefore appears in several rows, as the DEVICEIDS ones do.
struct IniRow {
  const char *text;
  const char *field;
  uint64_t want;
};

// Turns a row's field name into the value the library holds after InitLib. An unknown name records
// a failure besides returning 0; otherwise a misspelt field in a row that wants 0 would pass.
uint64_t fieldValue(const std::string &f) {
  const it::CABDebug &d = it::gABDebugIT;
  if (f == "level") return d.level;
  if (f == "append") return d.append;
  if (f == "level2Mask") return d.level2Mask;
  if (f == "fwDownloadTimeout") return d.fwDownloadTimeout;
  if (f == "fwDownloadSize") return d.fwDownloadSize;
  if (f == "rotateLogSize") return d.rotateLogSize;
  if (f == "i2cRetryCount") return d.i2cRetryCount;
  if (f == "scsiRetry") return d.scsiCommandRetryCount;
  if (f == "i2cDelayDrive") return d.i2cDelayForDrive;
  if (f == "i2cDelayConfig") return d.i2cDelayForConfig;
  if (f == "i2cDelayPacket") return d.i2cDelayBetweenPackets;
  if (f == "i2cPoll") return d.i2cFwEventsPollInterval;
  if (f == "bmc") return d.bmcI2cAddress;
  if (f == "i2cMaxWrite") return d.i2cMaxWriteSize;
  if (f == "i2cMaxRead") return d.i2cMaxReadSize;
  if (f == "i2cMaxReadWrite") return d.i2cMaxReadWriteSize;
  if (f == "maxManPage") return it::gMaxManPageIT;
  // From here to uploadSize the values come from libParam, the record handed to callers, and not
  // from the debug object.
  if (f == "maxDrvrBufSize") return param16(2057);
  if (f == "vendorId") return param16(2059);
  if (f == "deviceIdCount") return param32(2061);
  if (f == "deviceId0") return param16(2065);
  // The second 16-bit id, two bytes after the first. It stays 0 for "DEVICEIDS=0x90 0x97", since
  // the blank ends the word and 0x97 is then a word of its own.
  if (f == "deviceId1") return param16(2067);
  if (f == "enclosurePolling") return param16(2085);
  if (f == "uploadSize") return param16(2087);
  ADD_FAILURE() << "no field " << f;
  return 0;
}

TEST_F(ItDebug, IniKeysTable) {
  // Rows with too large a number show that it is refused and not cut to the field's width.
  // DEBUGLEVEL=258 would become 2 in a uint8_t but gives 0, and ENCLOSUREPOLLING=65546 would
  // become 10 in 16 bits but gives 300. A repeated key differs by field: a refused second
  // UPLOADSIZE clears the first value, while a refused second ROTATELOGSIZE leaves 123456
  // standing.
  const IniRow rows[] = {
      // Defaults without a file word for them.
      {"", "level", 0},
      {"", "append", 1},
      {"", "fwDownloadTimeout", 10},
      {"", "fwDownloadSize", 512},
      {"", "i2cRetryCount", 5},
      {"", "scsiRetry", 20},
      {"", "i2cDelayPacket", 25},
      {"", "i2cDelayConfig", 25},
      {"", "i2cDelayDrive", 250},
      {"", "i2cPoll", 10},
      {"", "bmc", 6},
      {"", "maxManPage", 11},
      {"", "enclosurePolling", 0},
      {"", "level2Mask", 0},
      // The debug settings.
      {"DEBUGLEVEL=2", "level", 2},
      {"DEBUGLEVEL=258", "level", 0},
      {"DEBUGLEVEL=+1", "level", 0},
      {"DEBUGLEVEL=1x", "level", 0},
      {"DEBUGLEVEL=1 DEBUGLEVEL=3", "level", 0},
      {"OVERWRITE=1", "append", 0},
      {"OVERWRITE=1 OVERWRITE=2", "append", 1},
      {"DEBUGLEVEL2MASK=0x8000", "level2Mask", 0x8000},
      {"DEBUGLEVEL2MASK=0xFFFFFFFF", "level2Mask", 0xFFFFFFFF},
      {"DEBUGLEVEL2MASK=0x100000000", "level2Mask", 0},
      {"DEBUGLEVEL2MASK=-1", "level2Mask", 0},
      // The library-parameter fields.
      {"ENCLOSUREPOLLING=5", "enclosurePolling", 10},
      {"ENCLOSUREPOLLING=9", "enclosurePolling", 10},
      {"ENCLOSUREPOLLING=10", "enclosurePolling", 10},
      {"ENCLOSUREPOLLING=0", "enclosurePolling", 0},
      {"ENCLOSUREPOLLING=", "enclosurePolling", 300},
      {"ENCLOSUREPOLLING", "enclosurePolling", 300},
      {"ENCLOSUREPOLLING=0x100000000", "enclosurePolling", 300},
      {"ENCLOSUREPOLLING=600", "enclosurePolling", 600},
      {"VENDORID=0x1234", "vendorId", 0x1234},
      {"VENDORID=010", "vendorId", 8},
      {"VENDORID=-1", "vendorId", 0x1000},
      {"VENDORID=0xFFFFFFFF", "vendorId", 0x1000},
      {"VENDORID=abc", "vendorId", 0x1000},
      {"VENDORID=0x11000", "vendorId", 0x1000},
      {"VENDORID=0x10zz", "vendorId", 0x1000},
      {"MAXDRVRBUFSIZE=0x10000", "maxDrvrBufSize", 0},
      {"MAXDRVRBUFSIZE=4096", "maxDrvrBufSize", 4096},
      {"MAXDRVRBUFSIZE=-1", "maxDrvrBufSize", 0},
      {"MAXDRVRBUFSIZE=65536", "maxDrvrBufSize", 0},
      {"DEVICEIDS=0x90 0x97", "deviceIdCount", 1},
      {"DEVICEIDS=0x90 0x97", "deviceId0", 0x90},
      {"DEVICEIDS=0x90 0x97", "deviceId1", 0},
      {"DEVICEIDS=0x90 DEVICEIDS", "deviceIdCount", 0},
      {"DEVICEIDS=0x90 DEVICEIDS=-1", "deviceIdCount", 0},
      {"UPLOADSIZE=4096", "uploadSize", 4096},
      {"UPLOADSIZE=4096 UPLOADSIZE=", "uploadSize", 0},
      {"UPLOADSIZE=-1", "uploadSize", 0},
      {"UPLOADSIZE=0x10000", "uploadSize", 0},
      {"ENCLOSUREPOLLING=65546", "enclosurePolling", 300},
      // Settings the debug object keeps.
      {"FWDOWNLOADTIMEOUT=300", "fwDownloadTimeout", 10},
      {"FWDOWNLOADTIMEOUT=30x", "fwDownloadTimeout", 10},
      {"FWDOWNLOADTIMEOUT=255", "fwDownloadTimeout", 255},
      {"FWDOWNLOADSIZE=1024", "fwDownloadSize", 1024},
      {"SCSI_COMMAND_RETRY_COUNT=7", "scsiRetry", 7},
      {"SCSI_COMMAND_RETRY_COUNT=+7", "scsiRetry", 20},
      {"I2C_RETRY_COUNT=-2", "i2cRetryCount", 5},
      {"I2C_RETRY_COUNT=65537", "i2cRetryCount", 5},
      {"I2C_RETRY_COUNT=65535", "i2cRetryCount", 65535},
      {"I2C_DELAY_BTWN_PACKET=11", "i2cDelayPacket", 11},
      {"I2C_DELAY_FOR_CONFIG=12", "i2cDelayConfig", 12},
      {"I2C_DELAY_FOR_DRIVE=13", "i2cDelayDrive", 13},
      {"I2C_FW_EVENTS_POLL_INTERVAL=14", "i2cPoll", 14},
      {"I2CBMCI2CADDRESS=15", "bmc", 15},
      {"I2CMAXWRITESIZE=16", "i2cMaxWrite", 16},
      {"I2CMAXREADSIZE=17", "i2cMaxRead", 17},
      {"I2CMAXREADWRITESIZE=18", "i2cMaxReadWrite", 18},
      {"ROTATELOGSIZE=123456", "rotateLogSize", 123456},
      {"ROTATELOGSIZE=123456 ROTATELOGSIZE=4294967296", "rotateLogSize", 123456},
      {"MAXMANPAGECOUNT=100", "maxManPage", 64},
      {"MAXMANPAGECOUNT=0", "maxManPage", 0},
      {"MAXMANPAGECOUNT=256", "maxManPage", 64},
      {"MAXMANPAGECOUNT=12x", "maxManPage", 11},
      // Keys are exact and upper case; a lone "=" ends the reading.
      {"debuglevel=2", "level", 0},
      {"DEBUGLEVEL = 2", "level", 0},
      {"= DEBUGLEVEL=2", "level", 0},
  };
  // Each row writes its file before its own fresh block, because a second InitLib reads no ini
  // file. Sharing one block would test every row against the first row's settings.
  for (const IniRow &r : rows) {
    SCOPED_TRACE(r.text);
    writeCwdFile("zadivadazeda.ini", std::string(r.text) + "\n", 0644);
    fresh([&] {
      initIt();
      EXPECT_EQ(fieldValue(r.field), r.want) << r.field;
    });
  }
}

TEST_F(ItDebug, TextKeysAndTheSettingsOfTheFirstReading) {
  // The key with its "=" takes 16 characters, so the first piece of 99 holds 83 of the 150
  // letters. The other 67 form a piece of their own that matches no key.
  std::string longName(150, 'n');
  writeCwdFile("zadivadazeda.ini", "LIBPATH=/opt/lib I2C_DRIVER_NAME=" + longName + " DEBUGLEVEL=1\n", 0644);
  fresh([&] {
    initIt();
    EXPECT_STREQ(it::gABSystemIT.libPath, "/opt/lib");
    // A word is read in pieces of 99 characters: the name keeps its first.
    EXPECT_EQ(std::string(it::gABDebugIT.i2cDriverName), std::string(99 - 16, 'n'));
    // DEBUGLEVEL stands behind the overlong word, so this also shows that the leftover piece does
    // not stop the reading.
    EXPECT_EQ(it::gABDebugIT.level, 1);
    // The same level has to appear in the parameter record a caller fetches, not just in the debug
    // object.
    Cmd get(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_PARAMETERS, 0, 2569);
    ASSERT_EQ(send(get), 0);
    EXPECT_EQ(get.as<AB_LIB_PARAM_S>().debugLevel, 1);
    // The file now asks for level 2, so a level still at 1 can only mean that it was not read
    // again.
    writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=2\n", 0644);
    initIt();
    EXPECT_EQ(it::gABDebugIT.level, 1) << "a second InitLib reads no ini file";
    // At level 1 nothing reaches the system log.
    it::DebugHexDump(0x8000, "Trigger Data Dump", nullptr, 200);
    EXPECT_TRUE(seen().log.empty());
  });
}

TEST_F(ItDebug, HexDumpNameLinesFilteredByTheLevelTwoMask) {
  // A bit set in the mask silences messages of that level. Level 0x8000 against mask 0x8000 shares
  // a bit and writes nothing; 0x10000 against 0x8000 shares none and writes one line. Without a
  // mask key the mask is 0 and silences nothing. Below level 2 no line appears whatever the mask.
  struct Row {
    const char *ini;
    uint32_t level;
    size_t lines;
  } rows[] = {
      {"DEBUGLEVEL=2", 0x8000, 1},
      {"DEBUGLEVEL=2 DEBUGLEVEL2MASK=0x8000", 0x8000, 0},
      {"DEBUGLEVEL=2 DEBUGLEVEL2MASK=0x8000", 0x10000, 1},
      {"DEBUGLEVEL=1", 0x10000, 0},
      {"", 0x2, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.ini);
    writeCwdFile("zadivadazeda.ini", std::string(r.ini) + "\n", 0644);
    fresh([&] {
      initIt();
      // Emptied after InitLib, so the count below covers just the two calls that follow.
      seen().log.clear();
      uint8_t data[200] = {0x0A, 0xFF};
      EXPECT_EQ(it::DebugHexDump(r.level, "Trigger Data Dump", data, sizeof data), 0u);
      // Sent ahead of the count on purpose: if DebugLog wrote anything, each row would find one
      // line more than it wants.
      it::DebugLog(0x2, "a message %d", 1);
      ASSERT_EQ(seen().log.size(), r.lines);
      // Rows that want no line leave the log empty, and indexing it would be undefined.
      if (r.lines) {
        EXPECT_EQ(seen().log[0], "Name: Trigger Data Dump; Length: 200\n");
      }
    });
  }
}

}  // namespace
}  // namespace ittest
