/*
 * Builds and dismantles the state of one test: SetUp() parses the default fixture into system_,
 * which a test may edit until open() loads it and fills info_, and TearDown() frees lists, context
 * and library before the base class finishes.
 */
#include "tessmar/src/command/TessmarTestSupport.h"

#include "hwsim/SimControl.h"
#include "tessmar/src/command/DriveList.h"

namespace zoltest {
void releaseLibrary();
}

namespace tessmartest {

void TessmarTest::SetUp() {
  simtest::SimTest::SetUp();
  system_ = nlohmann::json::parse(hwsim::control::defaultFixtureText());
  system_["controllers"] = nlohmann::json::array();
  gDebugLevel = 0;
}

void TessmarTest::TearDown() {
  FreeGlobalDeviceLists();
  PalMemFree(info_);
  info_ = nullptr;
  zoltest::releaseLibrary();
  gDebugLevel = 0;
  simtest::SimTest::TearDown();
}

void TessmarTest::open(U32 index) {
  resetTo(system_.dump());
  ASSERT_TRUE(PalInit());
  U32 got = 0;
  const std::string out = captured([&] { got = GetControllerInfo(index, &info_); });
  ASSERT_EQ(got, 1u) << out;
}

}  // namespace tessmartest
