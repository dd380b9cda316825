#include "hba/it/ItTestSupport.h"
#include "hwsim/Json.h"

#include <gtest/gtest.h>

namespace ittest {

AB_CTRL_LIST_S ItLibTest::initIt(int *status) {
  Cmd c(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_INIT_LIB, 0, sizeof(AB_CTRL_LIST_S));
  int rc = send(c);
  if (status)
    *status = rc;
  else
    EXPECT_EQ(rc, 0);
  return c.as<AB_CTRL_LIST_S>();
}

nlohmann::json itAdapter(int instance, int ioc, int type, int bus) {
  nlohmann::json base = irtest::defaultFixture();
  nlohmann::json a;
  for (const auto &x : base["adapters"])
    if (x["adapterType"] == 7) a = x;
  a["adapterType"] = type;
  a["firmware"] = "IT";
  a["paths"] = nlohmann::json::array();
  if (instance >= 0) a["paths"].push_back({{"kind", "mgmt"}, {"instance", instance}});
  if (ioc >= 0) a["paths"].push_back({{"kind", "node"}, {"node", "/dev/zol3ctl"}, {"ioc", ioc}});
  // Every adapter answers the IT library's signature.
  a["signatureBases"] = nlohmann::json::array({"0xFC000000"});
  a["pci"]["bus"] = bus;
  a["hostNo"] = 10 + bus;
  char sas[32];
  std::snprintf(sas, sizeof sas, "0x500605b00e4d%02x00", bus);
  a["sasAddress"] = sas;
  return a;
}

nlohmann::json withAdapters(const nlohmann::json &adapters) {
  nlohmann::json f = irtest::defaultFixture();
  f["adapters"] = adapters;
  return f;
}

}  // namespace ittest
