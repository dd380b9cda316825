// Battery, port and PHY reports and commands whose bodies are not in this
// build yet: each answers as an operation the object does not offer. This
// file goes when the bodies come.
#include "ombrix/model/controller/BBU.h"
#include "ombrix/model/controller/Phy.h"
#include "ombrix/model/controller/Port.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {
constexpr unsigned kInvalidPortCommand = 34;
constexpr unsigned kInvalidBatteryCommand = 51;
constexpr unsigned kInvalidPhyCommand = 137;
[[noreturn]] void refuse(unsigned code) { throw QZ_Exception(code); }
}  // namespace

void BBU::printTable() { refuse(kInvalidBatteryCommand); }
std::string BBU::getSummaryStatus() { refuse(kInvalidBatteryCommand); }
std::string BBU::getOnlineState() { refuse(kInvalidBatteryCommand); }

int Port::printTableRow(bool) { refuse(kInvalidPortCommand); }
int Port::showStatus() { refuse(kInvalidPortCommand); }
int Port::showModel() { refuse(kInvalidPortCommand); }
int Port::showSerial() { refuse(kInvalidPortCommand); }
int Port::showCapacity() { refuse(kInvalidPortCommand); }
int Port::showSmartData() { refuse(kInvalidPortCommand); }
int Port::showFirmware() { refuse(kInvalidPortCommand); }
int Port::remove(int) { refuse(kInvalidPortCommand); }

void Phy::printRow(int) { refuse(kInvalidPhyCommand); }
