#include "ombrix/Help.h"

#include <iostream>
#include <string_view>

#include "ombrix/EnvSetting.h"
#include "ombrix/HelpTexts.h"
#include "ombrix/MessageCatalog.h"
#include "ombrix/model/unit/QZ_Exception.h"

using namespace helptext;

namespace helptext {

void print(std::span<const char* const> lines, Frame frame) {
  if (frame == Frame::Full || frame == Frame::NoTrailing) std::cout << '\n';
  for (const char* line : lines) std::cout << line << '\n';
  if (frame == Frame::Full || frame == Frame::NoLeading) std::cout << '\n';
}

void refuse() { throw QZ_Exception(13u); }

}  // namespace helptext

namespace {

constexpr unsigned kDashesOfCommandTable = 67;

using Printer = void (Help::*)(const std::string&);

struct ObjectTopic {
  std::string_view topic;
  Printer printer;
};

// The help topics of the objects; "/cx" has rules of its own.
constexpr ObjectTopic kObjectTopics[] = {
    {"/cx/ex", &Help::printEnclosureHelp},
    {"/ex", &Help::printExHelp},
    {"/cx/bbu", &Help::printBbuHelp},
    {"/cx/ux", &Help::printUnitHelp},
    {"/cx/px", &Help::printPortHelp},
    {"/cx/phyx", &Help::printPhyHelp},
    {"/cx/ex/slotx", &Help::printSlotHelp},
    {"/ex/slotx", &Help::printExSlotHelp},
    {"/cx/ex/fanx", &Help::printFanHelp},
    {"/ex/fanx", &Help::printExFanHelp},
    {"/cx/ex/tempx", &Help::printTempHelp},
    {"/ex/tempx", &Help::printExTempHelp},
    {"/cx/ex/pwrsx", &Help::printPowerSupplyHelp},
    {"/cx/ex/almx", &Help::printEnclosureAlarmHelp},
    {"/ex/phyx", &Help::printPhyHelp},
};

constexpr std::string_view kShellTopics[] = {"show",   "flush",  "update",
                                             "rescan", "commit", "focus"};

bool atEnd(std::stringstream& in) {
  in >> std::ws;
  return in.eof();
}

}  // namespace

Help::Help() : newOutputStyle(!envSettingIs("OMBRIX_STYLE", "OLD")) {}

void Help::printHelp(std::stringstream& request, const std::string& mode) {
  std::string word;
  if (!(request >> word)) {
    printGeneralHelp(mode);
    return;
  }
  do {
    request >> std::ws;
    if (word == "info") {
      printInfoHelp();
    } else if (word == "alarms" && !newOutputStyle) {
      printAlarmsHelp();
    } else if (word == "set") {
      printSetHelp();
    } else if (word == "maint") {
      printMaintHelp();
    } else if (word == "sched") {
      printSchedHelp();
    } else if (word == "quit" || word == "q" || word == "exit") {
      printQuitHelp();
    } else if (word == "error") {
      printErrorList();
    } else if (word == "/cx") {
      // The controller topic takes at most one command word; later words are
      // topics again.
      std::string command;
      if (atEnd(request) || !(request >> command))
        printControllerHelp("all");
      else
        printControllerHelp(command);
    } else {
      const ObjectTopic* object = nullptr;
      for (const ObjectTopic& row : kObjectTopics)
        if (row.topic == word) object = &row;
      if (object != nullptr) {
        // Every remaining word goes to the object's printer.
        if (atEnd(request)) (this->*object->printer)("all");
        std::string command;
        while (request >> command) (this->*object->printer)(command);
        return;
      }
      bool shellTopic = false;
      for (std::string_view topic : kShellTopics)
        if (topic == word) shellTopic = true;
      if (!shellTopic) refuse();
      printShellHelp(word);
    }
  } while (request >> word);
}

void Help::printGeneralHelp(const std::string& mode) {
  std::cout << '\n' << kMakerNotice << '\n';
  std::cout << "Qov/Nubex CLI (version " << kCliVersion << ")\n\n\n";
  print(kGeneralCommands, Frame::Bare);
  std::cout << std::string(kDashesOfCommandTable, '-') << '\n';
  if (mode == "focus") print(kGeneralFocus, Frame::Bare);
  print(kGeneralObjects, Frame::Bare);
  print(kGeneralQualifiers, Frame::Full);
  print(kGeneralClosing, Frame::NoLeading);
}

void Help::printErrorList() { MessageCatalog::instance()->printAll(); }

void Help::printShellHelp(const std::string& word) {
  if (word == "all") {
    print(kShellShow, Frame::Full);
    print(kShellFlush, Frame::Full);
    print(kShellRescan, Frame::Full);
    print(kShellUpdate, Frame::Full);
    print(kShellCommit, Frame::Full);
  } else if (word == "focus") {
    print(kShellFocus, Frame::Full);
  } else if (word == "show") {
    print(kShellShow, Frame::Full);
  } else if (word == "flush") {
    print(kShellFlush, Frame::Full);
  } else if (word == "rescan") {
    print(kShellRescan, Frame::Full);
  } else if (word == "update") {
    print(kShellUpdate, Frame::Full);
  } else if (word == "commit") {
    print(kShellCommit, Frame::Full);
  } else {
    refuse();
  }
}

void Help::printControllerShowHelp() { print(kCtlShow, Frame::Full); }

void Help::printControllerHelp(const std::string& word) {
  if (word == "all") {
    printControllerShowHelp();
    print(kCtlAdd, Frame::NoLeading);
    print(kCtlDel, Frame::NoLeading);
    print(kCtlSet, Frame::NoLeading);
    print(kCtlUpdate, Frame::Bare);
    print(kCtlFlush, Frame::Bare);
    print(kCtlCommit, Frame::Bare);
    print(kCtlStart, Frame::Bare);
    print(kCtlStop, Frame::Bare);
    print(kCtlRescan, Frame::NoLeading);
  } else if (word == "show") {
    printControllerShowHelp();
  } else if (word == "set") {
    print(kCtlSet, Frame::NoLeading);
  } else if (word == "add") {
    print(kCtlAdd, Frame::NoLeading);
  } else if (word == "del") {
    print(kCtlDel, Frame::NoLeading);
    return;
  } else if (word == "update") {
    print(kCtlUpdate, Frame::Bare);
    return;
  } else if (word == "flush") {
    print(kCtlFlush, Frame::Bare);
    return;
  } else if (word == "commit" || word == "shutdown") {
    print(kCtlCommit, Frame::Bare);
    return;
  } else if (word == "start") {
    print(kCtlStart, Frame::Bare);
    return;
  } else if (word == "stop") {
    print(kCtlStop, Frame::Bare);
    return;
  } else if (word == "rescan") {
    print(kCtlRescan, Frame::NoLeading);
    return;
  } else if (word == "createunit") {
    print(kCtlCreateunit, Frame::NoLeading);
    return;
  } else if (word == "deleteunit") {
    print(kCtlDeleteunit, Frame::Bare);
    return;
  } else if (word == "remove" || word == "export") {
    print(kCtlRemove, Frame::Bare);
    return;
  } else {
    refuse();
  }
  // "all", "show", "set" and "add" end with the notes.
  print(kCtlNotes, Frame::NoLeading);
}

void Help::printUnitStartHelp(const std::string& word) {
  if (word == "all") {
    print(kUnitStartRebuild, Frame::Bare);
    print(kUnitStartVerify, Frame::Bare);
  } else if (word == "rebuild") {
    print(kUnitStartRebuild, Frame::Bare);
  } else if (word == "verify") {
    print(kUnitStartVerify, Frame::Bare);
  } else {
    refuse();
  }
  std::cout << '\n';
}

void Help::printUnitStopHelp(const std::string& word) {
  if (word == "all" || word == "verify")
    print(kUnitStopVerify, Frame::Bare);
  else if (word != "rebuild")
    refuse();
  std::cout << '\n';
}

void Help::printUnitMigrateHelp() { print(kUnitMigrate, Frame::Full); }
void Help::printUnitSetHelp() { print(kUnitSet, Frame::NoLeading); }
void Help::printUnitDelHelp() { print(kUnitDel, Frame::NoLeading); }
void Help::printUnitRemoveHelp() { print(kUnitRemove, Frame::Bare); }
void Help::printUnitFlushHelp() { print(kUnitFlush, Frame::Bare); }
void Help::printUnitPauseHelp() { print(kUnitPause, Frame::Bare); }
void Help::printUnitResumeHelp() { print(kUnitResume, Frame::Bare); }

void Help::printUnitHelp(const std::string& word) {
  bool notes = false;
  bool closingLine = false;
  if (word == "all") {
    print(kUnitShow, Frame::Full);
    printUnitStartHelp("all");
    printUnitPauseHelp();
    printUnitResumeHelp();
    printUnitStopHelp("all");
    printUnitFlushHelp();
    printUnitDelHelp();
    printUnitSetHelp();
    printUnitRemoveHelp();
    printUnitMigrateHelp();
    notes = true;
  } else if (word == "show") {
    print(kUnitShow, Frame::Full);
    notes = true;
  } else if (word == "set") {
    printUnitSetHelp();
    notes = true;
  } else if (word == "start") {
    printUnitStartHelp("all");
  } else if (word == "stop") {
    printUnitStopHelp("all");
  } else if (word == "pause") {
    printUnitPauseHelp();
    closingLine = true;
  } else if (word == "resume") {
    printUnitResumeHelp();
    closingLine = true;
  } else if (word == "flush") {
    printUnitFlushHelp();
    closingLine = true;
  } else if (word == "del") {
    printUnitDelHelp();
  } else if (word == "remove") {
    printUnitRemoveHelp();
  } else if (word == "migrate") {
    printUnitMigrateHelp();
  } else {
    refuse();
  }
  if (notes) print(kUnitNotes, Frame::NoLeading);
  if (closingLine) std::cout << '\n';
}

void Help::printPortShowHelp(const std::string& word) {
  if (word == "all")
    print(kPortShow, Frame::NoTrailing);
  else if (word == "dpmstat")
    print(kPortShowDpmstat, Frame::NoLeading);
}

void Help::printPortSetHelp(const std::string& word) {
  if (word == "all")
    print(kPortSet, Frame::NoTrailing);
  else if (word == "dpmstat")
    print(kPortSetDpmstat, Frame::Bare);
}

void Help::printPortHelp(const std::string& word) {
  const bool all = word == "all";
  if (!all && word != "show" && word != "remove" && word != "set") refuse();
  if (all || word == "show") {
    printPortShowHelp("all");
    printPortShowHelp("dpmstat");
  }
  if (all || word == "remove") print(kPortRemove, Frame::NoTrailing);
  if (all || word == "set") {
    printPortSetHelp("all");
    printPortSetHelp("dpmstat");
  }
  std::cout << '\n';
}

void Help::printPhyHelp(const std::string& word) {
  const bool all = word == "all";
  if (!all && word != "show" && word != "set") refuse();
  if (all || word == "show") print(kPhyShow, Frame::NoTrailing);
  if (all || word == "set") print(kPhySet, Frame::NoTrailing);
  print(kPhyNotes, Frame::Full);
}

void Help::printBbuHelp(const std::string& word) {
  if (word == "all") {
    print(kBbuShow, Frame::Full);
    print(kBbuTest, Frame::Bare);
    print(kBbuEnable, Frame::Bare);
    print(kBbuDisable, Frame::Bare);
  } else if (word == "show") {
    print(kBbuShow, Frame::Full);
  } else if (word == "test") {
    print(kBbuTest, Frame::Bare);
  } else if (word == "enable") {
    print(kBbuEnable, Frame::Bare);
  } else if (word == "disable") {
    print(kBbuDisable, Frame::Bare);
  } else if (word == "installbat") {
    print(kBbuInstallBat, Frame::Bare);
  } else {
    refuse();
  }
  std::cout << '\n';
}
