// The saved-configuration file: its checks on images in memory, and saving
// and restoring the simulated default controller through the real path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/element/PhysicalDevice.h"
#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "model/manager/ConfigRestoreOutcome.h"
#include "model/manager/RaidManager.h"
#include "model/testsupport/RaidModelFixture.h"
#include "data/config/RmDataQdx.h"
#include "data/config/SavedConfigFile.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxCtrlProperties.h"
#include "qdx/QdxLdRecords.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using modeltest::RaidModelTest;

// memcpy works at any alignment and in the host's byte order, the order these tests expect in a
// saved file. The range is not checked here, so the caller must know that at + 4 bytes exist.
std::uint32_t u32(const Bytes& b, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
std::uint16_t u16(const Bytes& b, std::size_t at) {
  std::uint16_t v = 0;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}
// Overwrites bytes that already exist and never grows the vector, so the caller picks an offset
// with 4 bytes left.
void put32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void put16(Bytes& b, std::size_t at, std::uint16_t v) { std::memcpy(b.data() + at, &v, 2); }

// A configuration record of one standard array of two drives, one virtual
// drive and one spare.
Bytes sampleRecord() {
  // The parts lie one after the other: the 32-byte head, the arrays, the virtual drives, the
  // spares. The size is their plain sum, and the counts and entry sizes set below must add up to
  // it.
  const std::size_t size = sizeof(QdxConfig) + sizeof(QdxArray) + sizeof(QdxLdConfig) + sizeof(QdxSpare);
  Bytes r(size, 0);
  // The head starts with the record's own size, followed by three pairs of count and entry size:
  // arrays at 4 and 6, virtual drives at 8 and 10, spares at 12 and 14. The layout test damages
  // the record by these offsets.
  put32(r, 0, static_cast<std::uint32_t>(size));
  put16(r, 4, 1);
  put16(r, 6, sizeof(QdxArray));
  put16(r, 8, 1);
  put16(r, 10, sizeof(QdxLdConfig));
  put16(r, 12, 1);
  put16(r, 14, sizeof(QdxSpare));
  // The array starts at 32. Its byte 8 is the drive count, and its drive entries start at its byte
  // 32, 8 bytes apart, each beginning with a device id: here drives 8 and 9.
  r[32 + 8] = 2;
  put16(r, 32 + 32, 8);
  put16(r, 32 + 40, 9);
  return r;
}

// header + record + properties + list, as the save writes it.
Bytes image(const Bytes& record, const Bytes& list) {
  Bytes out(88, 0);
  // The lengths 8 and 19 take in the terminating zero (7 + 1 and 18 + 1 characters); a signature
  // without its zero is refused.
  std::memcpy(out.data(), "1.00.00", 8);
  std::memcpy(out.data() + 8, "VORURICONFIGSTRUCT", 19);
  put32(out, 40, static_cast<std::uint32_t>(record.size()));
  // Computed from the record as it is passed in. A record damaged before this call therefore gets
  // a matching check word, while damage to the finished image does not.
  put32(out, 44, SavedConfigFile::checksum(record.data(), static_cast<std::uint32_t>(record.size())));
  // 152 is the 88-byte header plus the 64 bytes of properties. A list of six ids is 17 bytes long,
  // so its image has N + 169 bytes.
  const std::uint64_t total = record.size() + list.size() + 152;
  std::memcpy(out.data() + 48, &total, 8);
  out.insert(out.end(), record.begin(), record.end());
  // A value other than 0 tells the properties apart from the zeros around them.
  Bytes properties(64, 0x5A);
  out.insert(out.end(), properties.begin(), properties.end());
  out.insert(out.end(), list.begin(), list.end());
  return out;
}

// 11 fixed bytes, then one byte for each id. The ids {1, 2} give 13 bytes, with 13 at offset 0 and
// 2 at offset 4.
Bytes associationList(std::initializer_list<std::uint8_t> ids) {
  Bytes list(11 + ids.size(), 0);
  std::copy(ids.begin(), ids.end(), list.begin() + 11);
  put32(list, 0, static_cast<std::uint32_t>(list.size()));
  put32(list, 4, static_cast<std::uint32_t>(ids.size()));
  return list;
}

// A file that cannot be opened gives an empty vector, so a test asserts that the save succeeded
// before it reads at fixed offsets.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(SavedConfigFileTest, ImagesThatPassAndImagesThatFail) {
  const Bytes record = sampleRecord();
  const Bytes list = associationList({1, 2, 3, 4, 5, 6});
  SavedConfigFile file;
  ASSERT_EQ(file.parse(image(record, list).data(), image(record, list).size()), 0);
  EXPECT_EQ(file.configSize(), record.size());
  EXPECT_EQ(Bytes(file.config(), file.config() + file.configSize()), record);
  EXPECT_EQ(file.properties()[0], 0x5A);
  // A list of more than five ids is kept whole.
  EXPECT_EQ(Bytes(file.extra(), file.extra() + file.extraSize()), list);
  // The same object is parsed into again: the list kept from the first image must be gone, and
  // extra() must be null rather than point at an empty buffer.
  ASSERT_EQ(file.parse(image(record, {}).data(), image(record, {}).size()), 0);
  EXPECT_EQ(file.extraSize(), 0u);
  EXPECT_EQ(file.extra(), nullptr);

  struct Case {
    const char* what;
    void (*damage)(Bytes& image);
  };
  // Each case damages a finished image, so nothing is recomputed to fit. 0x7FFFFFF0 is a multiple
  // of 4, which leaves its reach past the end of the file as the reason to refuse it. Byte 55 is
  // the top byte of the little-endian total size: setting it adds 2^56, which a comparison of the
  // lower 32 bits alone would miss. 100 bytes hold a header but not the 152 needed with the
  // properties.
  const Case refused[] = {
      {"one byte longer", [](Bytes& b) { b.push_back(0); }},
      {"one byte shorter", [](Bytes& b) { b.pop_back(); }},
      {"signature differs in one character", [](Bytes& b) { b[8 + 5] = 'X'; }},
      {"signature without its terminating zero", [](Bytes& b) { std::memset(b.data() + 8, 'V', 32); }},
      {"a u32 of the record changed", [](Bytes& b) { b[88 + 32 + 16] ^= 0x01; }},
      {"check word changed", [](Bytes& b) { b[44] ^= 0x80; }},
      {"record size beyond the file", [](Bytes& b) { put32(b, 40, 0x7FFFFFF0); }},
      {"total size in the upper half", [](Bytes& b) { b[55] = 1; }},
      {"shorter than header and properties", [](Bytes& b) { b.resize(100); }},
  };
  for (const Case& c : refused) {
    Bytes damaged = image(record, list);
    c.damage(damaged);
    EXPECT_EQ(file.parse(damaged.data(), damaged.size()), -1) << c.what;
    // The object held a good image before the first case, so a size of 0 also shows that a refused
    // image drops what was there.
    EXPECT_EQ(file.configSize(), 0u) << c.what;
  }
  // Another version text is accepted.
  Bytes otherVersion = image(record, list);
  std::memcpy(otherVersion.data(), "9.99.99", 8);
  EXPECT_EQ(file.parse(otherVersion.data(), otherVersion.size()), 0);
}

TEST(SavedConfigFileTest, RecordLayoutChecksHoldEvenWithAMatchingCheckWord) {
  struct Case {
    const char* what;
    void (*damage)(Bytes& record);
  };
  const Case refused[] = {
      {"counts beyond the record", [](Bytes& r) { put16(r, 8, 40); }},
      {"an array entry size of no layout", [](Bytes& r) { put16(r, 6, 300); }},
      {"a virtual-drive entry size of no layout", [](Bytes& r) { put16(r, 10, 255); }},
      {"a spare entry size of no layout", [](Bytes& r) { put16(r, 14, 44); }},
      {"an array of 33 drives", [](Bytes& r) { r[32 + 8] = 33; }},
      {"a size field unlike the record's length", [](Bytes& r) { put32(r, 0, u32(r, 0) - 4); }},
  };
  SavedConfigFile file;
  for (const Case& c : refused) {
    Bytes record = sampleRecord();
    // The damage comes before image() computes the sizes and the check word, so these all match
    // and only the layout check can refuse the record.
    c.damage(record);
    const Bytes damaged = image(record, {});
    EXPECT_EQ(file.parse(damaged.data(), damaged.size()), -1) << c.what;
  }
  // A record whose length is no multiple of 4 leaves bytes outside the check.
  Bytes odd = sampleRecord();
  // The extra byte is counted in the size field and in the header, but size / 4 rounds down, so
  // the check word's sum never includes it.
  odd.push_back(0);
  put32(odd, 0, static_cast<std::uint32_t>(odd.size()));
  EXPECT_EQ(file.parse(image(odd, {}).data(), image(odd, {}).size()), -1);
  // An association list that announces more ids than it holds.
  Bytes list = associationList({1, 2});
  // The list still gives its true size of 13 bytes, which has room for two ids after the 11 fixed
  // ones; a third would lie past its end.
  put32(list, 4, 3);
  EXPECT_EQ(file.parse(image(sampleRecord(), list).data(), image(sampleRecord(), list).size()), -1);
}

class SavedConfigTest : public RaidModelTest {
 protected:
  std::string path() const { return dir_ + "/saved.cfg"; }
  RaidManager* rm() { return manager(mgmt()); }
  // Every firmware command the controllers received since the journal was
  // switched on.
  std::size_t commandCount() {
    std::size_t n = 0;
    for (const auto& e : journal())
      if (e.value("kind", "") == "dcmd") ++n;
    return n;
  }
  // Returned by value: a state kept in a variable is a snapshot, and a test calls this again to
  // see the effect of a later command.
  nlohmann::json controllerState() { return state()["controllers"][kMgmtSimIndex]; }
};

TEST_F(SavedConfigTest, SaveWritesHeaderRecordPropertiesAndAssociations) {
  ASSERT_EQ(rm()->saveConfig(path().c_str()), 0);
  const Bytes saved = readFile(path());
  // Guards the reads at fixed offsets below, as u32 and u16 do not check the length.
  ASSERT_GT(saved.size(), 152u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.data())), "1.00.00");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.data() + 8)), "VORURICONFIGSTRUCT");
  const std::uint32_t n = u32(saved, 40);
  std::uint64_t total = 0;
  std::memcpy(&total, saved.data() + 48, 8);
  EXPECT_EQ(total, saved.size());
  EXPECT_EQ(u32(saved, 88), n);                        // the record's own size
  EXPECT_EQ(u16(saved, 88 + 4), 2);                    // two arrays
  EXPECT_EQ(u16(saved, 88 + 8), 2);                    // two virtual drives
  EXPECT_EQ(u16(saved, 88 + 12), 1);                   // one spare
  // The sum starts from the check word, so adding each word of the record must wrap round to
  // exactly 0.
  std::uint32_t sum = u32(saved, 44);
  for (std::uint32_t i = 0; i < n; i += 4) sum += u32(saved, 88 + i);
  EXPECT_EQ(sum, 0u);
  // The association list follows the properties with its own size.
  const std::uint32_t e = static_cast<std::uint32_t>(saved.size() - n - 152);
  // A shorter list would lack part of its fixed 11 bytes, and its size field could not be relied
  // on. The list begins at 88 + N + 64, that is 152 + N.
  ASSERT_GE(e, 11u);
  EXPECT_EQ(u32(saved, 152 + n), e);
  SavedConfigFile file;
  EXPECT_EQ(file.read(path().c_str()), 0);
}

TEST_F(SavedConfigTest, RestoreAddsTheConfigurationWithTheDrivesOfNow) {
  ASSERT_EQ(rm()->saveConfig(path().c_str()), 0);
  ASSERT_EQ(rm()->clearConfig(1), 0);
  rm()->refresh();
  EXPECT_TRUE(controllerState()["lds"].empty());
  // Switched on after the save and the clear, so the commands counted below are those of the
  // restore alone.
  journalOn();
  ASSERT_EQ(rm()->restoreConfig(path().c_str()), 0);
  const nlohmann::json c = controllerState();
  ASSERT_EQ(c["lds"].size(), 2u);
  EXPECT_EQ(c["lds"][0]["name"], "os");
  EXPECT_EQ(c["lds"][1]["name"], "data");
  ASSERT_EQ(c["spares"].size(), 1u);
  EXPECT_EQ(c["spares"][0]["deviceId"], 10);

  // The record sent carries the drives' current sequence numbers and a 0
  // in place of each virtual drive's.
  const auto adds = dcmds(0x04020000);
  ASSERT_EQ(adds.size(), 1u);
  Bytes sent;
  const std::string hex = adds[0]["data"].get<std::string>();
  // The journal holds the data as hex text, two digits for each byte.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) sent.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  const std::uint16_t arraySize = u16(sent, 6);
  // The virtual drives follow the arrays, whose number and entry size the record states itself.
  // Each virtual drive takes 256 bytes, with its sequence number at byte 2.
  const std::size_t ldStart = 32 + std::size_t{u16(sent, 4)} * arraySize;
  for (std::uint16_t v = 0; v < u16(sent, 8); ++v) EXPECT_EQ(u16(sent, ldStart + 256 * v + 2), 0) << v;
  // Offset 32 + 32 is the first drive entry of the first array: the device id, then the sequence
  // number 2 bytes later. The expected value is asked of the drive as it is now, not taken from
  // the file.
  PhysicalDevice* first = rm()->getPdByDeviceId(u16(sent, 32 + 32));
  ASSERT_NE(first, nullptr);
  std::uint16_t sequence = 0;
  ASSERT_EQ(first->getSequenceNumber(&sequence), 0);
  EXPECT_EQ(u16(sent, 32 + 32 + 2), sequence);
  // Then the properties with the current sequence number, then the list.
  ASSERT_EQ(dcmds(0x01020200).size(), 1u);
  EXPECT_EQ(dcmds(0x03100100).size(), 1u);
}

// The controller properties are read and written before the configuration
// record: a read or refusal up to the record's write leaves the controller
// as it was (the properties put back from the copy read first when the
// record is refused), and only a step after the record leaves a restored
// configuration, which the outcome names with what was not applied.
TEST_F(SavedConfigTest, AFailedStepLeavesTheRestoreWholeOrNamesWhatIsLeft) {
  ASSERT_EQ(rm()->saveConfig(path().c_str()), 0);
  // The saved properties carry another rebuild rate than the controller's,
  // so that the state shows whether they were written.
  Bytes saved = readFile(path());
  // The properties start right after the record, at 88 + N.
  const std::size_t rateAt = 88 + u32(saved, 40) + offsetof(VZ_CTLR_PROP, rebuildRate);
  const auto rate = [this] {
    // Two hex digits stand for one byte, hence the doubled offset.
    const std::string hex = controllerState()["records"]["properties"]["hex"].get<std::string>();
    return std::stoi(hex.substr(2 * offsetof(VZ_CTLR_PROP, rebuildRate), 2), nullptr, 16);
  };
  const int original = rate();
  // The check word covers the record only, so this change to the properties leaves the file valid.
  saved[rateAt] = static_cast<std::uint8_t>(original + 7);
  writeFile(path(), saved);
  // written and propertiesLeft are the two things a failed restore may leave behind. In these
  // cases describes has a text exactly when one of them is true.
  struct Case {
    const char* what;
    std::vector<nlohmann::json> hooks;
    bool written;
    bool propertiesLeft;
    const char* stopped;
    const char* describes;
  };
  // Refuses the opcode a single time with status 3. In the last case "after" lets the first write
  // of the properties through, so the refusal meets the second one, which puts them back.
  const auto once = [](const char* opcode) { return nlohmann::json{{"opcode", opcode}, {"status", 3}, {"count", 1}}; };
  // Cases that leave the properties written come last: the rate then stays.
  const Case cases[] = {
      {"properties unread", {once("0x01020100")}, false, false,
       "the controller properties could not be read (status 0x3)", ""},
      {"properties refused", {once("0x01020200")}, false, false,
       "the controller refused the controller properties (status 0x3)", ""},
      {"record refused, properties put back", {once("0x04020000")}, false, false, "", ""},
      {"associations refused", {once("0x03100100")}, true, true, "",
       "Configuration written to the adapter; flash-cache associations not applied: the controller refused them "
       "(status 0x3)"},
      {"record refused, put-back refused",
       {once("0x04020000"), {{"opcode", "0x01020200"}, {"status", 3}, {"count", 1}, {"after", 1}}}, false, true, "",
       "Configuration not written: the controller refused it (status 0x3); the controller properties written "
       "before it could not be put back (status 0x3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case with refused associations leaves a restored configuration, so each case starts by
    // clearing the controller again.
    ASSERT_EQ(rm()->clearConfig(1), 0);
    rm()->refresh();
    // Set only after the clear and the refresh, so that no command of theirs can use up a refusal
    // meant for the restore.
    for (const nlohmann::json& h : c.hooks) hook(h);
    ConfigRestoreOutcome made;
    // The firmware's status comes back as it is; -1 is what the other tests get for a file or
    // drive that fails before the firmware is asked to change anything.
    EXPECT_EQ(rm()->restoreConfig(path().c_str(), &made), 3);
    EXPECT_EQ(made.configurationWritten, c.written);
    EXPECT_EQ(made.partlyApplied(), c.written || c.propertiesLeft);
    EXPECT_EQ(made.stopped(), c.stopped);
    EXPECT_EQ(made.describe(), c.describes);
    EXPECT_EQ(controllerState()["lds"].size(), c.written ? 2u : 0u);
    EXPECT_EQ(rate(), c.propertiesLeft ? original + 7 : original);
    rm()->refresh();
  }
}

TEST_F(SavedConfigTest, AFileThatFailsItsChecksChangesNothing) {
  ASSERT_EQ(rm()->saveConfig(path().c_str()), 0);
  const Bytes good = readFile(path());
  ASSERT_EQ(rm()->clearConfig(1), 0);
  rm()->refresh();
  struct Case {
    const char* what;
    void (*damage)(Bytes& image);
  };
  const Case cases[] = {
      {"a changed byte inside the configuration record", [](Bytes& b) { b[88 + 40] ^= 0x04; }},
      {"a truncated file", [](Bytes& b) { b.resize(b.size() - 20); }},
  };
  // The flipped bit breaks the sum of the record's words; the 20 bytes cut off break the match
  // between the total size and the file's length.
  for (const Case& c : cases) {
    Bytes damaged = good;
    c.damage(damaged);
    writeFile(path(), damaged);
    journalOn();
    EXPECT_EQ(rm()->restoreConfig(path().c_str()), -1) << c.what;
    // Not even a reading command may go out: the file is checked before the controller is asked
    // for anything.
    EXPECT_EQ(commandCount(), 0u) << c.what;
    EXPECT_TRUE(controllerState()["lds"].empty()) << c.what;
  }
  EXPECT_EQ(rm()->restoreConfig((dir_ + "/absent.cfg").c_str()), -1);
}

TEST_F(SavedConfigTest, ADriveNoLongerPresentFailsBeforeAnyChange) {
  ASSERT_EQ(rm()->saveConfig(path().c_str()), 0);
  Bytes saved = readFile(path());
  ASSERT_EQ(rm()->clearConfig(1), 0);
  rm()->refresh();
  // The first array's first drive becomes one the controller does not
  // have, with a check word that matches again.
  const std::uint32_t n = u32(saved, 40);
  // Device id of the first drive entry: 88 for the header, 32 for the record's head, 32 into the
  // first array.
  put16(saved, 88 + 32 + 32, 200);
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < n; i += 4) sum += u32(saved, 88 + i);
  // 0u - sum is the two's complement: a sum of 5 gives 0xFFFFFFFB, and both add up to 0. With it
  // the file passes its own checks, and the restore has to notice the drive by itself.
  put32(saved, 44, 0u - sum);
  writeFile(path(), saved);
  journalOn();
  EXPECT_EQ(rm()->restoreConfig(path().c_str()), -1);
  // Neither the record nor the properties were sent, so the missing drive was found before the
  // first write.
  EXPECT_TRUE(dcmds(0x04020000).empty());
  EXPECT_TRUE(dcmds(0x01020200).empty());
  EXPECT_TRUE(controllerState()["lds"].empty());
}

TEST_F(SavedConfigTest, WithoutTheAssociationListNoListIsSentBack) {
  // With this command refused the save still succeeds, but without a list.
  hook({{"opcode", "0x03100200"}, {"status", 1}});
  ASSERT_EQ(rm()->saveConfig(path().c_str()), 0);
  const Bytes saved = readFile(path());
  // No bytes follow the properties, so E is 0 and the length is N + 152.
  EXPECT_EQ(saved.size(), u32(saved, 40) + 152u);
  ASSERT_EQ(rm()->clearConfig(1), 0);
  rm()->refresh();
  journalOn();
  EXPECT_EQ(rm()->restoreConfig(path().c_str()), 0);
  EXPECT_EQ(dcmds(0x01020200).size(), 1u);
  EXPECT_TRUE(dcmds(0x03100100).empty());
  EXPECT_EQ(controllerState()["lds"].size(), 2u);
}

TEST_F(SavedConfigTest, AFileThatCannotBeWrittenFailsTheSave) {
  EXPECT_EQ(rm()->saveConfig((dir_ + "/no/such/dir/saved.cfg").c_str()), -1);
  // A symbolic link is not written through.
  const std::string target = dir_ + "/target";
  writeFile(target, {1, 2, 3});
  ASSERT_EQ(::symlink(target.c_str(), path().c_str()), 0);
  EXPECT_EQ(rm()->saveConfig(path().c_str()), -1);
  // Comparing the content shows that the target was neither truncated nor overwritten.
  EXPECT_EQ(readFile(target), (Bytes{1, 2, 3}));
}

// Foreign drives outside every foreign array: drives 15 and 16 carry a
// second foreign configuration that stays out of sight while they are
// locked by another controller's key; 18 and 19 belong to the visible one.
TEST_F(SavedConfigTest, ForeignDrivesOutsideEveryForeignArray) {
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [](nlohmann::json& s) {
        nlohmann::json& c = s["controllers"][kMgmtSimIndex];
        for (nlohmann::json& d : c["drives"])
          if (d["deviceId"] == 15 || d["deviceId"] == 16) {
            d["securityFlags"] = 0x1F;
            d["foreignKeyDigest"] = "00";
          }
        c["foreignConfigs"].push_back(
            {{"name", "vault"},
             {"arrays", {{{"ref", 0}, {"drives", {15, 16}}}}},
             {"lds", {{{"targetId", 0}, {"name", "vault"}, {"raidLevel", 1}, {"state", 3}, {"spans", {{{"array", 0}}}}}}},
             {"spares", nlohmann::json::array()}});
        return true;
      },
      &error))
      << error;
  // The edit is made in the simulator, so discovery runs again before the model is asked about
  // these drives.
  discover();
  ArrayList<PhysicalDevice*> found(4);
  ASSERT_EQ(rm()->scanForeignPds(&found), 0);
  std::vector<std::uint16_t> ids;
  for (std::uint16_t i = 0; i < found.getCount(); ++i) {
    std::uint16_t id = 0;
    ASSERT_EQ(found.get(i)->getDeviceId(&id), 0);
    ids.push_back(id);
  }
  // 18 and 19 are absent because a foreign array names them. The comparison fixes the order as
  // well as the members.
  EXPECT_EQ(ids, (std::vector<std::uint16_t>{15, 16}));
  EXPECT_EQ(rm()->scanForeignPds(nullptr), -1);
}

}  // namespace
