// The controller's "show" command: its attributes, the overview of units,
// ports and battery, the port table and the controller's row of the
// shell's controller list.
#include <exception>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "model/element/ReportValues.h"
#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/model/controller/AttributeWords.h"
#include "ombrix/model/controller/BBU.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/ControllerWords.h"
#include "ombrix/model/controller/Port.h"
#include "ombrix/model/unit/ModelErrors.h"

namespace {

// Port numbers an address can carry.
constexpr uint32_t kPortNumbers = 128;

bool atEnd(std::stringstream& words) { return !attrwords::wordsRemain(words); }

void printShowHelp() { theShell->getHelp()->printControllerHelp("show"); }

}  // namespace

int Controller::showCommand(std::stringstream& words) {
  readFailedPrinted = false;
  if (atEnd(words)) {
    showOverview();
    return 0;
  }
  std::string word;
  words >> word;
  if (word == "all") {
    if (!atEnd(words)) throwCliError(56);
    std::stringstream all;
    allAttributeNames(all);
    for (std::string attribute; all >> attribute;) showEachAttribute(attribute, 1);
  } else if (ctrlwords::isHelpWord(word)) {
    if (!atEnd(words)) throwCliError(13);
    printShowHelp();
  } else if (word == "pmstat" || word == "dpmstat") {
    showPerformanceStats(words);
  } else if (word == "capture" || word == "capturemode") {
    showCaptureSettings();
  } else if (word == "capture=debug") {
    showCaptureMask(words);
  } else if (word == "alarms" || word == "aens" || word == "events") {
    showAlarmsCommand(words);
  } else if (word == "drvcoercionfactor" || word == "dcf") {
    showDriveCoercionFactor(words);
  } else if (word == "modepgctl") {
    showModePageControl(words);
  } else if (word == "autoexport") {
    showAutoExport(words);
  } else if (word == "forcehalttimer") {
    showForceHaltTimer(words);
  } else if (word == "forcepeerread") {
    showForcePeerRead(words);
  } else if (word == "pcireset") {
    showPciReset(words);
  } else if (word == "diagevt" || word == "diagevts") {
    showDiagEventTrigger(words);
  } else if (word == "diagsavemode") {
    showDiagSaveMode(words, 0);
  } else if (word == "diagtrigcnt") {
    showDiagTriggerCount(words, 0);
  } else if (word == "diagevtcnt" || word == "diagevtcnts") {
    showDiagEventCounter(words, 0);
  } else {
    // One whose reading fails is named and the next still shown; the last
    // one's failure is named once, as the others are, and the run fails
    // with it. A refusal (a CLI error) ends the command as any does.
    for (std::string next; words >> next; word = next) showEachAttribute(word, 0);
    try {
      showAttribute(word, 0);
    } catch (const QZ_Exception& failure) {
      if (failure.getCode() != 0) throw;
      nameAttributeFailure(word, failure);
    }
  }
  return 0;
}

void Controller::nameAttributeFailure(const std::string& word, const QZ_Exception& failure) const {
  // A failure that knows what could not be read says so; of another, the
  // attribute is what could not be read. One named already is not named
  // again.
  if (alreadyNamed(failure)) {
    if (theShell != nullptr) theShell->noteFailure();
    return;
  }
  if (const auto* unread = dynamic_cast<const ControllerUnread*>(&failure)) {
    std::cout.flush();
    std::cerr << unread->getWhat() << ": " << oneLine(failure) << std::endl;
    if (theShell != nullptr) theShell->noteFailure();
    return;
  }
  showUnread("The " + word + " of /" + name, failure);
}

void Controller::printReadFailed() {
  if (readFailedPrinted) return;
  readFailedPrinted = true;
  std::cout << "Failed." << std::endl;
}

void Controller::showEachAttribute(const std::string& word, int fromAll) {
  // An attribute whose reading fails withholds only what depends on it:
  // its failure is named, the other attributes are shown and the run fails.
  // An attribute the command refuses (a CLI error) still ends it.
  try {
    showAttribute(word, fromAll);
  } catch (const QZ_Exception& failure) {
    if (failure.getCode() != 0) throw;
    nameAttributeFailure(word, failure);
  }
}

void Controller::showAttribute(const std::string& word, int fromAll) {
  const std::string prefix = "/" + name;
  // A text line: the value is read before anything of the line is printed.
  auto line = [&](const char* label, const std::string& value) {
    std::cout << prefix << label << value << '\n';
  };
  // A count line keeps its place whatever its reads give: a number that
  // cannot be read is "Unread" in it (one below 0 was named by its reading
  // already). The line's first failure is thrown on once the line is
  // printed, to be named as the attribute's; a second is named beside it.
  std::exception_ptr lineFailure;
  auto number = [&](const std::function<int()>& read) {
    try {
      const int value = read();
      return value < 0 ? std::string(report::kUnread) : std::to_string(value);
    } catch (const QZ_Exception& failure) {
      if (failure.getCode() != 0) throw;
      if (lineFailure)
        nameAttributeFailure(word, failure);
      else
        lineFailure = std::current_exception();
      return std::string(report::kUnread);
    }
  };
  auto countLine = [&](const char* label, const std::string& value) {
    line(label, value);
    if (lineFailure) std::rethrow_exception(lineFailure);
  };
  auto count = [&](const char* label, const std::function<int()>& read) { countLine(label, number(read)); };
  // "N of M": the limit M is read first.
  auto ofLine = [&](const char* label, const std::function<int()>& read, const std::function<int()>& readLimit) {
    const std::string limit = number(readLimit);
    countLine(label, number(read) + " of " + limit);
  };

  if (word == "driver") {
    line(" Driver Version = ", getDriverVersion());
  } else if (word == "model") {
    line(" Model = ", getModel());
  } else if (word == "memory") {
    line(" Available Memory = ", getAvailableMemoryText());
  } else if (word == "autocarve") {
    line(" Auto-Carving Policy = ", getAutoCarveText("showmessage"));
  } else if (word == "carvesize") {
    line(" Auto-Carving Size = ", getCarveSizeText("showmessage"));
  } else if (word == "autorebuild") {
    line(" Auto-Rebuild Policy = ", getAutoRebuildText("showmessage"));
  } else if (word == "ctlbus") {
    showControllerBus();
  } else if (word == "firmware") {
    line(" Firmware Version = ", getFirmwareVersion());
  } else if (word == "bios") {
    line(" Bios Version = ", getBiosVersion());
  } else if (word == "monitor") {
    line(" Boot Loader Version = ", getMonitorVersion());
  } else if (word == "serial") {
    line(" Serial Number = ", getSerialNumber());
  } else if (word == "pcb") {
    line(" PCB Version = ", getPcbVersion());
  } else if (word == "pchip") {
    line(" PCHIP Version = ", getPchipVersion());
  } else if (word == "achip") {
    line(" ACHIP Version = ", getAchipVersion());
  } else if (word == "numports") {
    if (generation < 8)
      count(" Number of Ports = ", [&] { return getPortCount(); });
    else
      ofLine(" Connections = ", [&] { return getPortCount(); }, [&] { return getMaxConnections(); });
  } else if (word == "numunits") {
    count(" Number of Units = ", [&] { return getUnitCount(); });
  } else if (word == "numdrives") {
    count(" Number of Drives = ", [&] { return getDriveCount(); });
  } else if (word == "unitstatus") {
    if (theShell->isNewOutputStyle())
      showUnitTable();
    else
      showUnitStatusOld(address);
  } else if (word == "drivestatus") {
    if (theShell->isNewOutputStyle())
      showPortTable();
    else
      showDriveStatusOld(address);
  } else if (word == "allunitstatus") {
    showAllUnitStatus();
  } else if (word == "bbustatus") {
    printBatteryTable();
  } else if (word == "exportjbod") {
    std::cout << prefix << " JBOD Export Policy = ";
    std::cout << (generation != 10 ? getExportJbodText() : std::string("N/A")) << '\n';
  } else if (word == "ondegrade") {
    line(" Cache on Degrade Policy = ", getCacheOnDegradeText());
  } else if (word == "spinup") {
    line(" Disk Spinup Policy = ", getSpinupPolicyText());
  } else if (word == "stagger") {
    line(" Spinup Stagger Time Policy (sec) = ", getStaggerTimeText());
  } else if (word == "iostat") {
    showIoStat();
  } else if (word == "diag") {
    showDiag();
  } else if (word == "rebuild") {
    showRebuildSchedule();
  } else if (word == "rebuildrate") {
    showTaskMode(0, 1, fromAll);
  } else if (word == "rebuildmode") {
    showTaskMode(0, 0, fromAll);
  } else if (word == "verify") {
    showVerifySchedule();
  } else if (word == "verifyrate") {
    showTaskMode(1, 1, fromAll);
  } else if (word == "verifymode") {
    showTaskMode(1, 0, fromAll);
  } else if (word == "selftest") {
    showSelftestSchedule();
  } else if (word == "ignorefuawrite") {
    line(" Ignore FUA on Write Policy = ", getIgnoreFuaWriteText());
  } else if (word == "forcedrivecacheon") {
    line(" Force Drive Cache On       = ", getForceDriveCacheOnText());
  } else if (word == "avmode") {
    line(" AV Mode Policy = ", getAvModeText());
  } else if (word == "lbareorder") {
    line(" LBA Reordering state = ", getLbaReorderText());
  } else if (word == "connectioncnt") {
    ofLine(" Connections = ", [&] { return getPortCount(); }, [&] { return getMaxConnections(); });
  } else if (word == "activedrvcnt") {
    ofLine(" Active Drives = ", [&] { return getActiveDriveCount(); }, [&] { return getMaxDrives(); });
  } else if (word == "drvcnt") {
    ofLine(" Drives = ", [&] { return getDriveCount(); }, [&] { return getMaxDrives(); });
  } else if (word == "unitcnt") {
    ofLine(" Units = ", [&] { return getUnitCount(); }, [&] { return getMaxUnits(); });
  } else if (word == "activeunitcnt") {
    ofLine(" Active Units = ", [&] { return getActiveUnitCount(); }, [&] { return getMaxActiveUnits(); });
  } else if (word == "maxdrivesperunit") {
    count(" Max Drives Per Unit = ", [&] { return getMaxDrivesPerUnit(); });
  } else if (word == "ctlrphys") {
    count(" Controller Phys = ", [&] { return getControllerPhyCount(); });
  } else if (word == "phy") {
    if (generation < 7) throwCliError(24);
    // The count of rows it printed decides nothing here.
    (void)showPhyTable();
  } else if (word == "sata_encl_lim") {
    line(" SATA Drive Link Speed Control/Limit in Enclosures = ", getSataEnclosureLinkLimitText());
  } else if (word == "sas_encl_lim") {
    line(" SAS Drive Link Speed Control/Limit in Enclosures = ", getSasEnclosureLinkLimitText());
  } else if (ctrlwords::isHelpWord(word)) {
    printShowHelp();
  } else {
    // The next word is still shown; the refused one fails the run.
    std::cout << "'" << word << "'"
              << " is not a valid controller parameter of the show command.\n";
    if (theShell != nullptr) theShell->noteFailure();
  }
}

void Controller::printBatteryTable() {
  // Every generation builds its battery object; a controller without one
  // has no battery table to show.
  if (bbu != nullptr) bbu->printTable();
}

void Controller::showOverview() {
  showUnitTable();
  // The battery table does not rest on what the port table reads: a read
  // that fails the port table (its layout, on generation 7) ends the
  // command once the battery is shown, a failure of the battery's then
  // named beside it.
  std::exception_ptr portTableFailure;
  try {
    showPortTable();
  } catch (const QZ_Exception& failure) {
    if (failure.getCode() != 0) throw;
    portTableFailure = std::current_exception();
  }
  if (!portTableFailure) {
    printBatteryTable();
    return;
  }
  showOrName("The battery of /" + name, [&] { printBatteryTable(); });
  std::rethrow_exception(portTableFailure);
}

void Controller::showOverviewPaged(int rowsPerPage) {
  showUnitTable();
  showPortTablePaged(rowsPerPage);
  printBatteryTable();
}

void Controller::showPortTable() {
  // A port list that could not be read leaves the table out, named; the
  // rest of the report stands.
  if (namePortListFailure()) return;
  // On generation 7 the layout follows the compatibility level; one that
  // could not be read fails the table before it starts.
  const bool newer = generation > 7 || (generation == 7 && basicVerifyAnswer());
  std::cout << '\n';
  if (newer)
    std::cout << "VPort Status         Unit Size      Type  Phy Encl-Slot    Model\n"
              << std::string(78, '-') << '\n';
  else
    std::cout << "Port   Status           Unit   Size        Blocks        Serial\n"
              << std::string(63, '-') << '\n';
  for (uint32_t i = 0, portTotal = portTableCount(); i < portTotal && i < kPortNumbers; ++i) {
    auto port = ports.find(objectName('p', i));
    if (port != ports.end()) port->second->printTableRow(false);
  }
}

uint32_t Controller::portTableCount() const {
  // The ports were listed, with their count, when the controller was built:
  // the table shows those, and the count is not read again.
  uint32_t portTotal = 0;
  for (uint32_t i = 0; i < kPortNumbers; ++i)
    if (ports.count(objectName('p', i)) != 0) portTotal = i + 1;
  return portTotal;
}

void Controller::showPortTablePaged(int rowsPerPage) {
  if (namePortListFailure()) return;
  std::cout << '\n';
  if (generation > 7)
    std::cout << "Port Status         Unit Size      Type  Phy  Encl-Slot    Model\n"
              << std::string(78, '-') << '\n';
  else
    std::cout << "Port   Status           Unit   Size        Blocks        Serial\n"
              << std::string(63, '-') << '\n';
  const uint32_t portTotal = portTableCount();
  int rows = 0;
  for (uint32_t i = 0; i < portTotal && i < kPortNumbers; ++i) {
    auto port = ports.find(objectName('p', i));
    if (port == ports.end()) continue;
    port->second->printTableRow(false);
    if (rowsPerPage <= 0 || ++rows % rowsPerPage != 0) continue;
    std::cout << "\n<CR> to continue, q to quit..." << '\n';
    std::cout.flush();
    std::string answer;
    if (!std::getline(std::cin, answer)) answer.clear();
    // The answer is read as the shell reads a line of at most 254 characters.
    answer = answer.substr(0, 254);
    Shell::lowerCaseWord(answer);
    if (answer == "quit" || answer == "exit" || answer == "q") break;
  }
}

void Controller::showSummaryRow() {
  const std::string model = getModel();
  const long portTotal = getPortCount();
  // Each value of the row that cannot be read is marked unread, named on
  // standard error, and the run fails; the rest of the row, the other
  // controllers' rows and the tables after them stand.
  const std::string drives = textOrUnread("The drive count of /" + name, [&] { return std::to_string(getDriveCount()); });
  // The unit counts take in every unit: one that cannot be read marks both
  // cells unread, named on standard error, and the run fails; the row and
  // the other controllers' rows stand.
  long unitTotal = 0;
  long notOptimal = 0;
  const bool counted = readOrUnread("The unit counts of /" + name,
                                    [&] {
                                      unitTotal = getUnitCount();
                                      notOptimal = getNotOptimalUnitCount();
                                      return true;
                                    },
                                    false);
  const auto countCell = [counted](long count, int width) {
    return counted ? theShell->padColumn(count, width) : theShell->padColumn(report::kUnread, width);
  };
  const std::string rebuildRate =
      textOrUnread("The rebuild rate of /" + name, [&] { return std::to_string(getRebuildRate()); });
  const std::string verifyRate = textOrUnread("The verify rate of /" + name, [&] { return getVerifyRateText(); });
  const std::string battery = bbu != nullptr ? bbu->getSummaryStatus() : std::string("-");
  std::cout << theShell->padColumn(name, 6) << theShell->padColumn(model, 13)
            << (portTotal < 0 ? theShell->padColumn(report::kUnread, 10) : theShell->padColumn(portTotal, 10))
            << theShell->padColumn(drives, 9)
            << countCell(unitTotal, 8) << countCell(notOptimal, 8)
            << theShell->padColumn(rebuildRate, 8) << theShell->padColumn(verifyRate, 7)
            << theShell->padColumn(battery, 9) << '\n';
  // No cell of the row comes from the port or PHY objects; a list that
  // could not be read is still named, after the row, and the run fails.
  (void)namePortListFailure();  // named or not, the row is printed already
  if (phyListFailure) showFailure(phyListFailure->getWhat(), *phyListFailure);
}
