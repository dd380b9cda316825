// Test frame of the IR configuration utility: a private simulated system
// per test (the bundled one without its RAID controllers, editable before
// it is loaded), a fresh message-passing library and the context of a
// controller index, as a run of the program builds them.
#ifndef TESSMAR_TESSMARTESTSUPPORT_H
#define TESSMAR_TESSMARTESTSUPPORT_H

#include <string>

#include "hwsim/Json.h"

#include "platform/tests/SimTestSupport.h"
#include "tessmar/src/command/ControllerInfo.h"

namespace tessmartest {

class TessmarTest : public simtest::SimTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Loads system_ and builds the context of `index` (1: the IR adapter of
  // tessmar3, 0: the adapter of tessmar2).
  void open(U32 index);
  // Runs f and returns what it printed on standard output.
  template <class F>
  std::string captured(F f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
  }

  nlohmann::json system_;
  CONTROLLER_INFO *info_ = nullptr;
};

}  // namespace tessmartest

#endif
