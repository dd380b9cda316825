// The controller port of a drive or an enclosure is read off without
// building the SAS picture; it must be the port the picture gives.
#include <gtest/gtest.h>

#include <string>

#include "platform/hwsim/FwCore.h"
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

}  // namespace
}  // namespace hwsim
