#include "ambrisol/src/vmware/source/AbRescan.h"

#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ambrisol/tests/FakeDriver.h"
#include "hwsim/SimControl.h"

namespace {

TEST(HostDirectoryTest, AllDigitNamesAreHosts) {
  struct Row {
    const char *name;
    int keep;
  } rows[] = {{"3", 1}, {"10", 1}, {"0", 1}, {"abc", 0}, {"1a", 0}, {".", 0}, {"..", 0}, {"", 0}, {"hba_map", 0}};
  for (const Row &r : rows) {
    dirent d{};
    std::strncpy(d.d_name, r.name, sizeof d.d_name - 1);
    EXPECT_EQ(is_int_value(&d), r.keep) << r.name;
  }
}

// Rescans of the simulated host's adapters, with the waits recorded.
class RescanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ambrisol-rescan-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("QOV_SIM_STATE", (dir_ + "/system.json").c_str(), 1);
    unsetenv("QOV_PLATFORM_ROOT");
    std::string error;
    ASSERT_TRUE(hwsim::control::reset("", &error)) << error;
    driver_.addController(0, true, 3, 0, 0);  // vmhba2 of the default system
    driver_.addController(1, true, 12, 0, 0);  // no adapter at 0c:00.0
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  abfake::FakeDriver driver_;
  std::string dir_;
};

TEST_F(RescanTest, CurrentHostsRescanTheAdapterAfterAWait) {
  EXPECT_EQ(ab_vmware_rescan(0), 0u);
  EXPECT_EQ(driver_.sleeps, (std::vector<uint32_t>{3000}));
  driver_.sleeps.clear();
  EXPECT_EQ(ab_vmware_rescan(1), 0x8019u);  // no adapter: no try at all
  EXPECT_TRUE(driver_.sleeps.empty());
  EXPECT_EQ(ExposeLdsToOs(0, 0, 1), 0u);  // an added drive needs no rescan here
  EXPECT_TRUE(driver_.sleeps.empty());
  EXPECT_EQ(ExposeLdsToOs(0, 0, 2), 0u);
  EXPECT_EQ(driver_.sleeps.size(), 1u);
}

}  // namespace
