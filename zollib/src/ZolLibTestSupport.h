// Test frame of the message-passing library: a private simulated system,
// a fresh library state, adapters entered by hand on a control node or a
// management instance, and the driver journal.
#ifndef ZOLLIB_SRC_ZOLLIB_TEST_SUPPORT_H
#define ZOLLIB_SRC_ZOLLIB_TEST_SUPPORT_H

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/tests/SimTestSupport.h"
#include "zollib/src/ZolLib2Internal.h"

namespace zoltest {

// Releases the library state with every list, entry and tracked block
// (the library itself keeps them until the process ends).
void releaseLibrary();

class ZolTest : public simtest::SimTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // An adapter entry for an adapter of the simulated system, reached on a
  // control node (IOC number) or a management instance.
  ZOLLIB2_HANDLE addNodeAdapter(const char *node, uint32_t ioc);
  ZOLLIB2_HANDLE addMgmtAdapter(uint32_t instance);
  ADAPTER_ENTRY *entry(ZOLLIB2_HANDLE h);

  // The journal from now on, and the entries recorded since.
  void startJournal();
  std::vector<nlohmann::json> journal();
  // Journal entries of MPI requests ("function" set).
  std::vector<nlohmann::json> mpiRequests();
  void hook(const nlohmann::json &h);

  ZOLLIB2_LIBRARY_EXTENSION *state() { return gPtrLibraryExtension; }
};

}  // namespace zoltest

#endif
