// Test support of the IT library tests: the IR library's test frame (a
// child process per case, a private simulated system, the recording OS
// port) with records sent to ProcessLibCommandIT.
#ifndef HBA_IT_IT_TEST_SUPPORT_H
#define HBA_IT_IT_TEST_SUPPORT_H

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "hba/ir/IrTestSupport.h"
#include "hba/it/ItLibEntry.h"

namespace ittest {

using irtest::Cmd;
using irtest::logCount;
using irtest::logged;
using irtest::seen;

inline int send(Cmd &c) { return ProcessLibCommandIT(&c.rec); }

class ItLibTest : public irtest::IrLibTest {
 protected:
  // SYSTEM/0 of the IT library; the list it returned.
  AB_CTRL_LIST_S initIt(int *status = nullptr);
};

// The default system's type-7 adapter (instance 2) as a fixture adapter
// with the given instance, control-node IOC number (-1 none), adapter type
// and bus.
nlohmann::json itAdapter(int instance, int ioc, int type, int bus);
// The default system with `adapters` in place of its own.
nlohmann::json withAdapters(const nlohmann::json &adapters);

}  // namespace ittest

#endif
