// The controller-processor manager: the door through which the parsed
// commands of one command line enter the command framework. It discovers the
// controllers once per run, wraps each in a controller processor, runs the
// command on every addressed controller and releases everything at the end
// of the line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/services/ArrayList.h"
#include "model/discovery/ControllerMgmt.h"

class Controller;
class ControllerId;
class CpController;
class ParsedObject;

class CpControllerMgmt {
 public:
  // The process-wide manager, created on first use.
  static CpControllerMgmt* getInstance();

  virtual ~CpControllerMgmt();
  CpControllerMgmt(const CpControllerMgmt&) = delete;
  CpControllerMgmt& operator=(const CpControllerMgmt&) = delete;

  // Runs the parsed objects in list order, each on the controller its index
  // names (252 every controller, 255 none). Takes the list and its parsed
  // objects over and deletes them. A command that fails or finds its
  // controller busy goes on with the next controller and the next parsed
  // object. Answers the status of the last command that ran (0 when none
  // ran; in the older syntax -1 for a busy controller or a stop because a
  // named controller is missing, the count for its counts); every command's
  // status but a count also goes to RunStatus, which keeps the run's first
  // failure.
  [[nodiscard]] int execute(ArrayList<ParsedObject*>* parsedObjects);

  // A new list with one new controller processor per kept controller, each
  // with its own copy of the command; null when there is none.
  ArrayList<CpController*>* discoverControllers(ParsedObject* command);
  // Creates and numbers the controllers the run keeps, once per run; false
  // when there is none.
  bool loadControllers(std::uint16_t commandId);

  // A new controller processor for the command's controller index, owning
  // the command; null when that controller is not found.
  CpController* findController(ParsedObject* command);

  // Fills the controller-id list when it is empty.
  void loadControllerIds(std::uint16_t commandId);

  // The controller of that index, numbering controllers as far as needed;
  // null when it is not there (idsMissing: no controller id could be read).
  Controller* lookUpController(std::uint8_t index, std::uint16_t commandId, bool* idsMissing);

  // The first controller of the list whose id has that index, or null.
  Controller* findListedController(std::uint8_t index, ArrayList<Controller*>* controllers);

  // The controller numbered before this one whose vendor query failed, or
  // null: this one's number then depends on an answer that was not read.
  const Controller* vendorUnreadBefore(const Controller* controller) const;
  // Marks the processor of `controller` with the unread one its number
  // rests on, when there is one.
  void noteNumberInDoubt(CpController* cp, const Controller* controller) const;

  // Whether a back end could not list its controllers in this run: the
  // host's controllers are then unknown, not absent.
  bool listingFailed() const;

  // The start-up arming failure of `controller` when it is an adapter
  // whose driver events could not be enabled (its library serves it, but
  // no event keeps its cache current), else null.
  const ControllerMgmt::ArmingFailure* armingFailureOf(const Controller* controller) const;
  // The line that names such an adapter, with the failure's status.
  static std::string armingFailureText(const ControllerMgmt::ArmingFailure& failure);

  // One "Command Status" document with an "ErrCd" member; answers 0.
  int printStatus(int status, const std::string& text, std::uint8_t controllerIndex);

 private:
  CpControllerMgmt();

  // The older syntax's controller count: discovers, releases everything
  // and prints the count, which is the result; 255, a number no count
  // reaches, when the controllers could not be listed.
  [[nodiscard]] int countControllers(ParsedObject* command);
  // The older syntax's compare-against-file command on every processor of
  // the list (deleted with the list): one verdict for all of them.
  [[nodiscard]] int compareWithFile(ArrayList<CpController*>* list);
  // End of a command line: every RAID manager, controller and id.
  void releaseControllers();

  ArrayList<ControllerId*>* controllerIds_ = nullptr;
  ArrayList<Controller*>* controllers_ = nullptr;
  // The first kept controller whose vendor query failed (in controllers_).
  const Controller* vendorUnread_ = nullptr;
  // The adapters named as not armed in this run (each is named once).
  std::vector<ControllerMgmt::ArmingFailure> unarmed_;
};

// The build's vendor-variant filter as discovery asks it.
bool acceptsOemId(std::uint8_t oemId);
