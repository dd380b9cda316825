// The controller's set command: the setter chosen by the first key the
// attribute word holds, the task rate setters and the auto-carving policy.
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "ombrix/AuditLog.h"
#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/TypedNumber.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlIdentity.h"
#include "ombrix/model/controller/AttributeWords.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/unit/UnitQueries.h"

namespace {

using attrwords::wordsRemain;

constexpr int kInvalidSetArgument = 14;
constexpr int kInvalidOperation = 24;
constexpr int kInvalidCommand = 31;
constexpr int kCommandSyntax = 32;
constexpr int kInvalidControllerValue = 33;
constexpr int kInvalidRate = 150;

const char* const kVerifyRateTexts[] = {
    "[1] (Fastest I/O)", "[2] (Faster I/O)", "[3] (Balanced Verify and I/O)",
    "[4] (Faster Verify)", "[5] (Fastest Verify)",
};
const char* const kRebuildRateTexts[] = {
    "[1] (Fastest I/O)", "[2] (Faster I/O)", "[3] (Balanced Rebuild and I/O)",
    "[4] (Faster Rebuild)", "[5] (Fastest Rebuild)",
};

// The rate of a rate setter's stream: its next word, 1..5, else CLI error
// 150 (also for no word, a sign or anything after the digits).
[[nodiscard]] int32_t rateOf(std::stringstream& words) {
  std::string word;
  words >> word;
  const auto rate = typed::number(word, 5);
  if (!rate || *rate == 0) Controller::throwCliError(kInvalidRate);
  return static_cast<int32_t>(*rate);
}

}  // namespace

int Controller::setCommand(std::stringstream& words) {
  if (!wordsRemain(words)) throwCliError(kCommandSyntax);
  std::string word;
  if (!(words >> word)) throwCliError(kCommandSyntax);
  const std::string attribute = word;
  auto has = [&attribute](const char* key) { return attribute.find(key) != std::string::npos; };

  if (has("exportjbod")) return setExportJbod(attribute);
  if (has("ondegrade")) return setCacheOnDegrade(attribute);
  if (has("spinup")) return setSpinupsAllowed(attribute);
  if (has("stagger")) return setStaggerTime(attribute);
  if (has("carvesize")) return setCarveSize(attribute);
  if (has("autocarve")) return setAutoCarve(attribute);
  if (has("autorebuild=")) return setAutoRebuild(attribute);
  if (has("rebuild=")) return setRebuildTask(words, attribute);
  if (has("rebuildmode")) return setRebuildTaskMode(words, attribute, 0);
  if (has("rebuildrate")) return setRebuildTaskMode(words, attribute, 1);
  if (has("verify=")) return setVerifyTask(words, attribute);
  if (has("verifymode")) return setVerifyTaskMode(words, attribute, 0);
  if (has("verifyrate")) return setVerifyTaskMode(words, attribute, 1);
  if (has("selftest=")) return setSelftestTask(words, attribute);
  if (has("ignorefuawrite=")) return setIgnoreFuaWrite(words, attribute);
  if (has("forcedrivecacheon=")) return setForceDriveCacheOn(words, attribute);
  if (has("avmode")) return setAvMode(attribute);
  if (has("autodetect")) return setAutoDetect(words, attribute);
  if (has("lbareorder")) {
    // A further word is refused before the value is looked at.
    if (wordsRemain(words)) throwCliError(kInvalidSetArgument);
    return setLbaReorder(attribute);
  }
  if (has("capturemode")) return setCaptureMode(words, attribute);
  if (has("capture")) return setCapture(words, attribute);
  if (has("pmstat")) return setPerformanceMonitoring(words, attribute);
  if (has("drvcoercionfactor") || has("dcf")) return setDriveCoercionFactor(words, attribute);
  if (has("modepgctl")) return setModePageControl(words, attribute);
  if (has("autoexport")) return setAutoExport(words, attribute);
  if (has("forcehalttimer")) return setForceHaltTimer(words, attribute);
  if (has("forcepeerread")) return setForcePeerRead(words, attribute);
  if (has("pcireset")) return setPciReset(words, attribute);
  if (has("diagevt")) return setDiagEventTrigger(words, attribute);
  if (has("diagsavemode")) return setDiagSaveMode(words, attribute);
  if (has("diagtrigcnt")) return setDiagTriggerCount(words, attribute);

  if (attribute == "?" || attribute == "help") {
    theShell->getHelp()->printControllerHelp("set");
    return 0;
  }
  throwCliError(kInvalidCommand);
}

namespace {

// The verify or rebuild task rate from the stream, with the warning a
// rate of 1 gets when the task runs in its low-latency mode.
int setTaskRate(CmlAddress address, const std::string& name, std::stringstream& words,
                bool verify) {
  const int32_t rate = rateOf(words);
  const char* const task = verify ? "verify" : "rebuild";
  std::optional<QZ_Exception> unjudged;
  if (rate == 1) {
    // The mode decides only the warning: one that cannot be read leaves the
    // rate to be set, and the command fails afterwards.
    unjudged = Controller::judgeWarning(
        [&] {
          if (unitquery::answered(CmlSupportsLowLatencyTaskMode, address) &&
              unitquery::lowLatencyMode(address, verify))
            std::cout << "\nWARNING: For the background task, settings of mode"
                      << " to 'low latency'\nand rate=1 (fastest IO; slowest " << task
                      << ") may cause the task to never\ncomplete if " << "host I/O is active.\n\n";
        },
        std::string("\nWARNING: The ") + task + " task mode could not be read: whether rate=1 and\n" +
            "'low latency' may cause the task to never complete could not be judged.\n\n");
  }
  std::cout << "Setting " << (verify ? "Verify" : "Rebuild") << " task rate on /" << name << " to "
            << (verify ? kVerifyRateTexts : kRebuildRateTexts)[rate - 1];
  bool leftSet = false;
  const int result = verify ? theAuditLog->setVerifyRate(address, &rate, &leftSet)
                            : theAuditLog->setRebuildRate(address, &rate, &leftSet);
  if (result != 0) {
    // The change is refused as a whole; a rate that could not be put back
    // after its mode was refused is named.
    std::cout << " ... Failed." << std::endl;
    if (leftSet)
      std::cout << (verify ? "Verify" : "Rebuild") << " task rate on /" << name << " is left at ["
                << rate << "]: it could not be set back." << std::endl;
    // The mode's failed read came first: it is named before the refusal.
    if (unjudged) Controller::showUnread(std::string("The ") + task + " task mode of /" + name, *unjudged);
    Controller::throwLibraryError();
  }
  std::cout << " ... Done." << std::endl;
  if (unjudged) throw *unjudged;
  return 0;
}

}  // namespace

int Controller::setVerifyRate(std::stringstream& words) {
  if (generation <= 3) throwCliError(kInvalidOperation);
  return setTaskRate(address, name, words, true);
}

// Every generation is asked, the older one too.
int Controller::setRebuildRate(std::stringstream& words) {
  return setTaskRate(address, name, words, false);
}

int Controller::setAutoCarve(const std::string& attribute) {
  if (generation <= 3) throwCliError(kInvalidOperation);
  const size_t equals = attribute.find('=');
  const std::string value = equals == std::string::npos ? attribute : attribute.substr(equals + 1);
  std::cout << "Setting Auto-Carving Policy on /" << name << " to [" << value << "] ... ";
  if (value == "on") {
    if (theAuditLog->enableMultiLunPolicy(address) != 0) throwLibraryError();
  } else if (value == "off") {
    if (theAuditLog->disableMultiLunPolicy(address) != 0) throwLibraryError();
  } else {
    std::cout << "Failed." << std::endl;
    throwCliError(kInvalidControllerValue);
  }
  std::cout << "Done.\n";
  return 0;
}
