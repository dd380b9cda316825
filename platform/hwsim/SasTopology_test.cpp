// The controller port of a drive or an enclosure is read off without
// building the SAS picture; it must be the port the picture gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "hwsim/Json.h"

#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"
#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/MpiModel.h"
#include "platform/hwsim/MpiPages.h"
#include "platform/hwsim/SasTopology.h"
#include "platform/hwsim/SimLoader.h"
#include "platform/hwsim/SimStore.h"

namespace hwsim {
namespace {

// The port through which the picture reaches an enclosure's expander or a
// direct drive; 0 when no controller PHY leads to it.
uint8_t portInPicture(const SimController &c, const SasTopology &t, int enclosure, uint16_t deviceId) {
  for (size_t i = 0; i < t.controllerPhys.size(); ++i) {
    const TopoLink &l = t.controllerPhys[i];
    if (enclosure >= 0 && l.expander >= 0 && t.expanders[static_cast<size_t>(l.expander)].enclosure == enclosure)
      return t.controllerPort[i];
    if (enclosure < 0 && l.drive >= 0 && c.drives[static_cast<size_t>(l.drive)].deviceId == deviceId)
      return t.controllerPort[i];
  }
  return 0;
}

void expectPortsOfPicture(const SimController &c, const std::string &what) {
  const SasTopology t = buildTopology(c);
  for (size_t e = 0; e < c.enclosures.size(); ++e)
    EXPECT_EQ(devicePort(c, c.enclosures[e].deviceId, c.enclosures[e].deviceId),
              portInPicture(c, t, static_cast<int>(e), 0))
        << what << ", enclosure " << c.enclosures[e].deviceId;
  for (const SimDrive &d : c.drives) {
    const int e = d.enclosureDeviceId == 0xFFFF ? -1 : enclosureIndex(c, d.enclosureDeviceId);
    EXPECT_EQ(devicePort(c, d.enclosureDeviceId, d.deviceId), portInPicture(c, t, e, d.deviceId))
        << what << ", drive " << d.deviceId;
  }
}

TEST(SasTopologyTest, DevicePortsAreThoseOfThePicture) {
  SimSystemState s;
  std::string error;
  ASSERT_TRUE(loadStateText(defaultFixture(), &s, &error)) << error;
  ASSERT_EQ(s.controllers.size(), 2u);
  expectPortsOfPicture(s.controllers[0], "enclosure controller");
  expectPortsOfPicture(s.controllers[1], "direct drives");

  // Enclosures past the PHYs cascade (no controller port), direct drives
  // past the PHYs have none either; direct drives take PHYs by device id
  // whatever their order in the state.
  SimController c = s.controllers[0];
  const SimEnclosure model = c.enclosures[0];
  const SimDrive drive = c.drives[0];
  const size_t original = c.drives.size();
  uint16_t id = 400;
  for (int e = 0; e < 6; ++e) {
    SimEnclosure en = model;
    en.deviceId = static_cast<uint16_t>(300 + e);
    en.sasAddress = model.sasAddress + 16 * (e + 1);
    c.enclosures.push_back(en);
    for (uint8_t slot = 0; slot < 3; ++slot) {
      SimDrive d = drive;
      d.deviceId = id++;
      d.enclosureDeviceId = en.deviceId;
      d.slot = slot;
      c.drives.push_back(d);
    }
  }
  for (uint16_t k = 0; k < 30; ++k) {
    SimDrive d = drive;
    d.deviceId = static_cast<uint16_t>(600 - 7 * k);
    d.enclosureDeviceId = 0xFFFF;
    d.slot = 0xFF;
    c.drives.push_back(d);
  }
  expectPortsOfPicture(c, "cascaded enclosures and many direct drives");
  c.enclosures.resize(1);
  c.drives.erase(c.drives.begin() + static_cast<long>(original), c.drives.begin() + static_cast<long>(original) + 18);
  expectPortsOfPicture(c, "one enclosure and many direct drives");
}

// The default IR adapter with a second backplane expander holding drive
// 21's second port, and a second enclosure cabled to the first.
nlohmann::json adapterFixture() {
  nlohmann::json f = nlohmann::json::parse(defaultFixture());
  nlohmann::json &a = f["adapters"][0];
  a["enclosures"][0]["secondExpanderSasAddress"] = "0x500605b00e4d1cb0";
  a["drives"][0]["secondSasAddress"] = "0x5000c500a1b2d321";
  a["drives"][0]["secondHandle"] = 60;
  return f;
}

TEST(SasTopologyTest, ASecondExpanderCarriesTheSecondPortsOfDualPortedDrives) {
  SimSystemState s;
  std::string error;
  ASSERT_TRUE(loadStateText(adapterFixture().dump(), &s, &error)) << error;
  const SimAdapter &a = s.adapters[0];
  ASSERT_EQ(a.drives[0].deviceId, 21);
  const SasTopology t = buildTopology(a);
  ASSERT_EQ(t.expanders.size(), 2u);
  const TopoExpander &second = t.expanders[1];
  EXPECT_TRUE(second.second);
  EXPECT_FALSE(t.expanders[0].second);
  EXPECT_EQ(second.address, 0x500605b00e4d1cb0u);
  for (unsigned i = 0; i < 8; ++i) {
    EXPECT_EQ(t.controllerPhys[i].expander, i < 4 ? 0 : 1) << i;
    EXPECT_EQ(t.controllerPort[i], i < 4 ? 0 : 1) << i;
  }
  // Slot 0 (PHY 4) of both expanders: the drive, by either port.
  const TopoLink &portA = t.expanders[0].phys[4], &portB = second.phys[4];
  EXPECT_EQ(portA.drive, 0);
  EXPECT_FALSE(portA.secondPort);
  EXPECT_EQ(portA.address, 0x5000c500a1b2c321u);
  EXPECT_EQ(portB.drive, 0);
  EXPECT_TRUE(portB.secondPort);
  EXPECT_EQ(portB.address, 0x5000c500a1b2d321u);
  EXPECT_EQ(second.phys[5].type, kTopoNone) << "single-ported drives have nothing on the second expander";
  // The firmware's devices: the second port under its own handle, behind
  // the second expander's own handle; both handles reach the drive.
  MpiDevice d;
  ASSERT_TRUE(mpiFindDevice(a, 60, &d));
  EXPECT_EQ(d.sasAddress, 0x5000c500a1b2d321u);
  EXPECT_EQ(d.drive, 0);
  EXPECT_EQ(d.slot, 0);
  MpiDevice x;
  ASSERT_TRUE(mpiFindDevice(a, d.parentHandle, &x));
  EXPECT_EQ(x.sasAddress, 0x500605b00e4d1cb0u);
  EXPECT_NE(x.handle, mpiEnclosureIds(a, 20).expanderHandle);
  EXPECT_EQ(mpiDrive(a, 60), &a.drives[0]);
  EXPECT_EQ(mpiDrive(a, 21), &a.drives[0]);
  expectPortsOfPicture(a, "a second expander");

  // Written and read back unchanged.
  nlohmann::json written;
  stateToJson(s, &written);
  const std::string text = written.dump();
  SimSystemState again;
  ASSERT_TRUE(loadStateText(text, &again, &error)) << error;
  EXPECT_EQ(mpiEnclosureIds(again.adapters[0], 20).secondExpanderHandle, mpiEnclosureIds(a, 20).secondExpanderHandle);
  EXPECT_EQ(mpiDriveExtra(again.adapters[0], 21).secondHandle, 60);
}

TEST(SasTopologyTest, CabledExpandersLinkTheirDownstreamPhys) {
  nlohmann::json f = nlohmann::json::parse(defaultFixture());
  nlohmann::json &a = f["adapters"][0];
  nlohmann::json other = a["enclosures"][0];
  other["deviceId"] = 30;
  other["sasAddress"] = "0x500605b00e4d1c9e";
  other["slots"] = 2;
  a["enclosures"][0]["cabledTo"] = 30;
  a["enclosures"].push_back(other);
  SimSystemState s;
  std::string error;
  ASSERT_TRUE(loadStateText(f.dump(), &s, &error)) << error;
  const SasTopology t = buildTopology(s.adapters[0]);
  ASSERT_EQ(t.expanders.size(), 2u);
  const TopoExpander &x = t.expanders[0], &y = t.expanders[1];
  ASSERT_EQ(x.phys.size(), 4u + 12 + 4 + 1);
  ASSERT_EQ(y.phys.size(), 4u + 2 + 4 + 1);
  for (unsigned k = 0; k < 4; ++k) {
    const TopoLink &toY = x.phys[16 + k], &toX = y.phys[6 + k];
    EXPECT_EQ(toY.expander, 1);
    EXPECT_EQ(toY.address, y.address);
    EXPECT_EQ(toY.phy, 6 + k);
    EXPECT_EQ(toX.expander, 0);
    EXPECT_EQ(toX.address, x.address);
    EXPECT_EQ(toX.phy, 16 + k);
  }
  nlohmann::json written;
  stateToJson(s, &written);
  EXPECT_EQ(written["adapters"][0]["enclosures"][0]["cabledTo"], 30);
}

// Expanders past the adapter's PHYs hang behind those before them: each
// expander page names its parent and its level, counted up the parents
// to the adapter, as the device list gives them.
TEST(SasTopologyTest, ExpanderPagesCountTheirLevelUpTheParents) {
  nlohmann::json f = nlohmann::json::parse(defaultFixture());
  nlohmann::json &a = f["adapters"][0];
  for (int e = 0; e < 4; ++e) {
    nlohmann::json other = a["enclosures"][0];
    other["deviceId"] = 30 + e;
    char address[24];
    std::snprintf(address, sizeof address, "0x500605b00e4d1d%02x", 0x10 * e);
    other["sasAddress"] = address;
    other["slots"] = 2;
    a["enclosures"].push_back(other);
  }
  SimSystemState s;
  std::string error;
  ASSERT_TRUE(loadStateText(f.dump(), &s, &error)) << error;
  const SimAdapter &ad = s.adapters[0];
  unsigned expanders = 0, deepest = 0;
  for (uint32_t handle = 0;;) {
    const MpiPageAnswer r = mpiReadPage(s, ad, kMpi2PageTypeExtended, kMpi2ExtPageTypeSasExpander, 0,
                                        kMpi2PgadFormGetNext | handle);
    if (r.iocStatus) break;
    ASSERT_GE(r.page.size(), sizeof(Mpi2SasExpanderPage0));
    Mpi2SasExpanderPage0 p;
    std::memcpy(&p, r.page.data(), sizeof p);
    ASSERT_GT(p.DevHandle, handle);
    handle = p.DevHandle;
    ++expanders;
    unsigned level = 0;
    for (uint16_t parent = p.ParentDevHandle; parent > mpiPhyCount(ad); ++level) {
      MpiDevice up;
      ASSERT_TRUE(mpiFindDevice(ad, parent, &up)) << parent;
      ASSERT_LT(level, 16u);
      parent = up.parentHandle;
    }
    EXPECT_EQ(p.SASLevel, level) << "expander " << p.DevHandle;
    deepest = std::max(deepest, level);
  }
  EXPECT_EQ(expanders, 5u);
  EXPECT_GE(deepest, 2u) << "expanders hang behind expanders";
}

// The controller's own address is claimed with the domain's devices, so
// that a device at it is named whatever else the loader checks.
TEST(SasTopologyTest, TheControllersOwnAddressIsClaimedWithTheDevices) {
  SimSystemState s;
  std::string error;
  ASSERT_TRUE(loadStateText(defaultFixture(), &s, &error)) << error;
  const SimController base = s.controllers[0];
  const uint64_t own = controllerSasAddress(base);
  ASSERT_NE(own, 0u);
  struct Row {
    const char *what;
    std::function<void(SimController &)> edit;
    const char *holder;  // null: every address is held once
  } rows[] = {
      {"as the fixture has it", [](SimController &) {}, nullptr},
      {"an enclosure's SES device at the controller's address",
       [own](SimController &c) { c.enclosures[0].sasAddress = own; }, "enclosure 252's SES device"},
      {"an enclosure's expander at the controller's address",
       [own](SimController &c) { c.enclosures[0].expanderSasAddress = own; }, "enclosure 252's expander"},
  };
  for (const Row &row : rows) {
    SimController c = base;
    row.edit(c);
    std::set<uint64_t> held;
    uint64_t reused = 0;
    std::string holder;
    const bool claimed = claimDeviceAddresses(c, &held, &reused, &holder);
    EXPECT_TRUE(held.count(own)) << row.what;
    if (row.holder == nullptr) {
      EXPECT_TRUE(claimed) << row.what << ": " << holder;
    } else {
      EXPECT_FALSE(claimed) << row.what;
      EXPECT_EQ(reused, own) << row.what;
      EXPECT_EQ(holder, row.holder) << row.what;
    }
  }
}

TEST(SasTopologyTest, TheLoaderRefusesBadSecondPortsAndCables) {
  struct Case {
    const char *what;
    std::function<void(nlohmann::json &)> edit;
  } cases[] = {
      {"second address without handle", [](nlohmann::json &a) { a["drives"][0].erase("secondHandle"); }},
      {"handle without second address", [](nlohmann::json &a) { a["drives"][0].erase("secondSasAddress"); }},
      {"handle of another drive", [](nlohmann::json &a) { a["drives"][0]["secondHandle"] = 22; }},
      {"handle of an enclosure", [](nlohmann::json &a) { a["drives"][0]["secondHandle"] = 20; }},
      {"handle past 16 bits", [](nlohmann::json &a) { a["drives"][0]["secondHandle"] = 0x10000 + 60; }},
      {"cabled to itself", [](nlohmann::json &a) { a["enclosures"][0]["cabledTo"] = 20; }},
      {"cabled past 16 bits", [](nlohmann::json &a) { a["enclosures"][0]["cabledTo"] = 0x10000 + 30; }},
  };
  for (const Case &c : cases) {
    nlohmann::json f = adapterFixture();
    c.edit(f["adapters"][0]);
    SimSystemState s;
    std::string error;
    EXPECT_FALSE(loadStateText(f.dump(), &s, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
}  // namespace hwsim
