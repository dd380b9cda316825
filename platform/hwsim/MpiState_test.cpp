// The adapters of the state file: what the default system holds, what the
// loader completes (handles, volume sizes, kept pages), that a state
// survives being written and read back, and the one-line refusal of an
// adapter that contradicts itself.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "hwsim/Json.h"

#include "hwsim/SimControl.h"
#include "platform/tests/SimTestSupport.h"

using nlohmann::json;

namespace {

class MpiStateTest : public simtest::SimTest {};

TEST_F(MpiStateTest, DefaultSystemHoldsTheAdapters) {
  json s = state();
  ASSERT_EQ(s["adapters"].size(), 4u);
  const json &ir = s["adapters"][0];
  EXPECT_EQ(ir["firmware"], "IR");
  EXPECT_EQ(ir["adapterType"], 6);
  EXPECT_EQ(s["adapters"][1]["firmware"], "IT");
  EXPECT_EQ(s["adapters"][1]["adapterType"], 6);
  EXPECT_EQ(s["adapters"][2]["adapterType"], 7);
  EXPECT_EQ(s["adapters"][2]["paths"].size(), 2u);
  EXPECT_EQ(s["adapters"][3]["generation"], 2);
  EXPECT_EQ(s["adapters"][3]["paths"][0]["node"], "/dev/zol2ctl");
  // Completed by the loader: the enclosure's handles, the volume's size
  // (two 1172123568-block members less the 512 MiB of metadata, coerced to
  // 128 MiB), the product id of IR firmware of the third generation.
  EXPECT_EQ(ir["enclosures"][0]["enclosureHandle"], 2);
  EXPECT_EQ(ir["enclosures"][0]["expanderHandle"], 9);
  EXPECT_EQ(s["adapters"][2]["enclosures"][0]["expanderHandle"], 17);
  const uint64_t usable = 1172123568ull - 1048576;
  EXPECT_EQ(ir["volumes"][0]["maxLba"], usable - usable % 262144 - 1);
  EXPECT_EQ(ir["facts"]["productId"], "0x2721");
  EXPECT_EQ(s["adapters"][1]["facts"]["productId"], "0x2221");
  EXPECT_EQ(ir["physDisks"][0]["map"], 1);
  EXPECT_EQ(ir["physDisks"][1]["map"], 2);
}

TEST_F(MpiStateTest, AnAdapterSurvivesWritingAndReading) {
  json before = state();
  std::string error;
  // A kept page whose copies differ, written and read back.
  ASSERT_TRUE(hwsim::control::editState(
      [](json &s) {
        s["adapters"][0]["pages"]["manufacturing.2"] = {{"nvram", {{"offset", 8, }, {"hex", "01020304"}}}};
        return true;
      },
      &error))
      << error;
  json after = state();
  EXPECT_EQ(after["adapters"][0]["pages"]["manufacturing.2"].size(), 1u);
  EXPECT_TRUE(after["adapters"][0]["pages"]["manufacturing.2"].contains("nvram"));
  after["adapters"][0].erase("pages");
  before["adapters"][0].erase("pages");
  EXPECT_EQ(after["adapters"], before["adapters"]);
}

// The board's slot is written only when it is not the device number; the
// OEM's model number and FRU number of a drive are kept, and so is a
// drive's broken second path.
TEST_F(MpiStateTest, TheSlotAndTheOemFieldsSurviveWritingAndReading) {
  EXPECT_FALSE(state()["adapters"][0]["pci"].contains("slot"));
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [](json &s) {
        s["adapters"][0]["pci"]["slot"] = 255;
        s["adapters"][0]["drives"][3]["ataModel"] = "QOV SS480GB JOV ";
        s["adapters"][0]["drives"][3]["fru"] = "00FRU123";
        s["adapters"][0]["drives"][0]["brokenPath"] = "0x5000c500a1b2c3a1";
        return true;
      },
      &error))
      << error;
  const json after = state();
  EXPECT_EQ(after["adapters"][0]["pci"]["slot"], 255);
  EXPECT_EQ(after["adapters"][0]["drives"][3]["ataModel"], "QOV SS480GB JOV ");
  EXPECT_EQ(after["adapters"][0]["drives"][3]["fru"], "00FRU123");
  EXPECT_FALSE(after["adapters"][0]["drives"][2].contains("fru"));
  EXPECT_EQ(after["adapters"][0]["drives"][0]["brokenPath"], "0x5000c500a1b2c3a1");
  EXPECT_FALSE(after["adapters"][0]["drives"][1].contains("brokenPath"));
}

TEST_F(MpiStateTest, AContradictingAdapterIsRefusedWithOneLine) {
  struct Case {
    const char *what;
    std::function<void(json &)> edit;
    const char *message;
  };
  const Case cases[] = {
      {"handle twice", [](json &s) { s["adapters"][0]["drives"][1]["deviceId"] = 21; },
       "adapter 0: drive 21: handle 21 used twice"},
      // One SAS domain has one device at each address.
      {"SAS address twice",
       [](json &s) { s["adapters"][1]["drives"][1]["sasAddress"] = s["adapters"][1]["drives"][0]["sasAddress"]; },
       "adapter 1: drive 10: SAS address 0x5000c500a1b2d401 used twice"},
      {"a second port at another drive's address",
       [](json &s) {
         json &d = s["adapters"][0]["drives"][0];
         d["secondSasAddress"] = s["adapters"][0]["drives"][1]["sasAddress"];
         d["secondHandle"] = 40;
       },
       "adapter 0: drive 22: SAS address 0x5000c500a1b2c325 used twice"},
      {"a drive at the adapter's own address",
       [](json &s) { s["adapters"][1]["drives"][1]["sasAddress"] = s["adapters"][1]["sasAddress"]; },
       "adapter 1: drive 10: SAS address 0x500605b00e4d2a00 used twice"},
      {"a second port at the enclosure's SES device's address",
       [](json &s) {
         json &d = s["adapters"][0]["drives"][0];
         d["secondSasAddress"] = s["adapters"][0]["enclosures"][0]["sasAddress"];
         d["secondHandle"] = 40;
       },
       "adapter 0: drive 21: SAS address 0x500605b00e4d1c3e used twice"},
      {"a second expander at the adapter's address",
       [](json &s) {
         json &e = s["adapters"][0]["enclosures"][0];
         e["secondExpanderSasAddress"] = s["adapters"][0]["sasAddress"];
         e["secondExpanderHandle"] = 41;
       },
       "adapter 0: enclosure 20's second expander: SAS address 0x500605b00e4d1c00 used twice"},
      {"a pulled drive at a drive's address",
       [](json &s) {
         json &a = s["adapters"][1];
         a["pulledDrives"] = json::array({a["drives"][1]});
         a["drives"].erase(1);
         a["pulledDrives"][0]["sasAddress"] = a["drives"][0]["sasAddress"];
       },
       "adapter 1: pulled drive 10: SAS address 0x5000c500a1b2d401 used twice"},
      {"member no drive", [](json &s) { s["adapters"][0]["physDisks"][0]["drive"] = 20; },
       "adapter 0: physical disk 0: 20 is no drive"},
      {"too many volumes",
       [](json &s) {
         json &a = s["adapters"][0];
         a["raid"]["maxVolumes"] = 1;
         a["physDisks"].push_back({{"num", 3}, {"drive", 25}});
         a["physDisks"].push_back({{"num", 4}, {"drive", 26}});
         a["volumes"].push_back({{"type", "RAID0"}, {"members", {3, 4}}});
       },
       "adapter 0: 2 volumes, IOC page 6 allows 1"},
      {"instance twice", [](json &s) { s["adapters"][1]["paths"][0]["instance"] = 0; },
       "adapter 1: management instance 0 is used twice"},
      {"unknown node", [](json &s) { s["adapters"][3]["paths"][0]["node"] = "/dev/sda"; },
       "adapter 3: control node /dev/sda is none of the driver's nodes"},
      {"volume on IT firmware",
       [](json &s) { s["adapters"][1]["physDisks"] = json::array({{{"num", 0}, {"drive", 9}}}); },
       "adapter 1: volumes and physical disks need integrated-RAID firmware"},
      {"RAID1 of three",
       [](json &s) {
         json &a = s["adapters"][0];
         a["physDisks"][2] = {{"num", 2}, {"drive", 23}};
         a["volumes"][0]["members"] = {0, 1, 2};
       },
       "adapter 0: volume 511: RAID1 has two members"},
      {"odd block size", [](json &s) { s["adapters"][2]["drives"][0]["blockSize"] = 1024; },
       "adapter 2: drive 31: block size 1024 is not 512, 520 or 4096"},
      {"handle in the volumes' range", [](json &s) { s["adapters"][0]["drives"][4]["deviceId"] = 510; },
       "adapter 0: drive 510: handle 510 outside 9 to 509"},
      {"host twice", [](json &s) { s["adapters"][2]["hostNo"] = 2; }, "adapter 2: SCSI host 2 is used twice"},
      // 64 further SES element types of 255 elements: the status page of
      // enclosure 20 would be longer than its length field tells.
      {"SES page past its length field",
       [](json &s) {
         json extras = json::array();
         for (unsigned type = 0x10; type < 0x10 + 64; ++type)
           extras.push_back({{"type", type}, {"elements", json(std::vector<json>(255, json::object()))}});
         s["adapters"][0]["enclosures"][0]["extraElements"] = extras;
       },
       "adapter 0: enclosure 20: a page of 65644 bytes, a page holds at most 65539"},
      {"slot above 255", [](json &s) { s["adapters"][0]["pci"]["slot"] = 256; },
       "adapter pci slot must be 0 to 255"},
      // The faults of the adapters' partition layouts name the disk.
      {"volume partition table of no style",
       [](json &s) { s["adapters"][0]["volumes"][0]["disk"]["partitions"]["style"] = "bsd"; },
       "adapter 0, volume 511: partition layout: style must be mbr or gpt"},
      {"drive partition of the wrong kind",
       [](json &s) {
         s["adapters"][2]["drives"][0]["disk"] = {{"partitions", {{"style", "gpt"}, {"entries", {{{"type", 5}}}}}}};
       },
       "adapter 2, drive 31: partition layout: type must be string, but is number"},
      // The files beside the state are named by their content, never by a path.
      {"flash region named by a path", [](json &s) { s["adapters"][2]["flashRegions"] = {{"01", "../../system.json"}}; },
       "flashRegions 01: a file is named by 64 lower-case hexadecimal digits"},
      {"flash region of no image type",
       [](json &s) { s["adapters"][2]["flashRegions"] = {{"1", std::string(64, 'a')}}; },
       "flashRegions: keys are image types of two lower-case hexadecimal digits"},
      {"download segments named by a path",
       [](json &s) {
         s["adapters"][2]["download"] = {{"active", true}, {"imageType", 1}, {"totalSize", 8}, {"part", "/tmp/x"}};
       },
       "adapter download part: a file is named by 64 lower-case hexadecimal digits"},
  };
  const json base = json::parse(hwsim::control::defaultFixtureText());
  for (const Case &c : cases) {
    json fixture = base;
    c.edit(fixture);
    std::string error;
    EXPECT_FALSE(hwsim::control::reset(fixture.dump(), &error)) << c.what;
    EXPECT_EQ(error, std::string("the fixture: ") + c.message) << c.what;
  }
  // A refused fixture leaves the state as it was.
  EXPECT_EQ(state()["adapters"].size(), 4u);
}

// An address is held once in its SAS domain only: another adapter or a
// RAID controller has a domain of its own, an adapter's NVMe drive is on
// PCIe, and a drive without an address holds none.
TEST_F(MpiStateTest, AddressesOfOtherDomainsDoNotClash) {
  struct Case {
    const char *what;
    std::function<void(json &)> edit;
  };
  const Case cases[] = {
      {"two adapters", [](json &s) { s["adapters"][1]["drives"][0]["sasAddress"] = s["adapters"][0]["drives"][0]["sasAddress"]; }},
      {"an adapter and a RAID controller",
       [](json &s) { s["adapters"][1]["drives"][0]["sasAddress"] = s["controllers"][0]["drives"][0]["sasAddress"]; }},
      {"an NVMe drive", [](json &s) { s["adapters"][2]["drives"][3]["sasAddress"] = s["adapters"][2]["drives"][0]["sasAddress"]; }},
      {"no address",
       [](json &s) {
         s["adapters"][1]["drives"][0].erase("sasAddress");
         s["adapters"][1]["drives"][1]["sasAddress"] = "0x0";
       }},
  };
  const json base = json::parse(hwsim::control::defaultFixtureText());
  for (const Case &c : cases) {
    json fixture = base;
    c.edit(fixture);
    std::string error;
    EXPECT_TRUE(hwsim::control::reset(fixture.dump(), &error)) << c.what << ": " << error;
  }
}

}  // namespace
