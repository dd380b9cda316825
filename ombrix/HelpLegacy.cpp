// The help of the older command syntax: info, alarms, set, maint, sched and
// quit. The older output style adds the explanatory paragraphs.
#include <iostream>

#include "ombrix/Help.h"
#include "ombrix/HelpTexts.h"

using namespace helptext;

void Help::printQuitHelp() {
  if (!newOutputStyle) print(kQuitIntro, Frame::Full);
  print(kQuitSyntax, Frame::Full);
}

void Help::printSchedHelp() {
  if (!newOutputStyle) print(kSchedIntro, Frame::Full);
  print(kSchedSyntax, Frame::NoTrailing);
  if (!newOutputStyle) {
    print(kSchedParameters, Frame::Bare);
    print(kSchedSelftestTasks, Frame::Bare);
    print(kSchedDisplayNote, Frame::NoLeading);
  }
  std::cout << '\n';
}

void Help::printInfoHelp() {
  if (!newOutputStyle) print(kInfoIntro, Frame::NoTrailing);
  print(kInfoSyntax, Frame::NoTrailing);
  if (!newOutputStyle) print(kInfoParameters, Frame::NoLeading);
  std::cout << '\n';
}

void Help::printSetHelp() {
  if (!newOutputStyle) print(kSetIntro, Frame::Full);
  print(kSetSyntax, Frame::NoTrailing);
  if (!newOutputStyle) print(kSetParameters, Frame::Bare);
  std::cout << '\n';
}

void Help::printAlarmsHelp() {
  if (!newOutputStyle) print(kAlarmsIntro, Frame::Full);
  print(kAlarmsSyntax, Frame::Full);
}

void Help::printMaintCreateunitHelp() {
  print(kMaintCreateunitFirst, Frame::Bare);
  print(kMaintCreateunitTypes, Frame::Bare);
}

void Help::printMaintHelp() {
  if (!newOutputStyle) print(kMaintIntro, Frame::Full);
  std::cout << "\nmaint\n";
  print(kMaintRescan, Frame::Bare);
  print(kMaintRemove, Frame::Bare);
  print(kMaintDeleteunit, Frame::Bare);
  printMaintCreateunitHelp();
  print(kMaintRebuild, Frame::Bare);
  print(kMaintFlush, Frame::Bare);
  print(kMaintVerify, Frame::Bare);
  print(kMaintMediascan, Frame::Bare);
  print(kMaintCommit, Frame::Bare);
  if (!newOutputStyle) print(kMaintNotes, Frame::Full);
  std::cout << '\n';
}
