// The controllers and enclosures one command line works on, as the
// management library reports them when the line starts: lookups by name and
// the commands that address every controller at once.
#ifndef OMBRIX_CONTROLLER_MGR_H
#define OMBRIX_CONTROLLER_MGR_H

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "ombrix/mgmt/core/CmlTypes.h"
#include "ombrix/model/unit/QZ_Exception.h"

struct CmlAddressList16;
class Controller;
class Enclosure;
class EnclosureDunro;

class ControllerMgr {
 public:
  // Lists the controllers through the management library and builds one
  // controller object per controller of a known generation, then the
  // enclosures; built with the library.
  ControllerMgr();
  // Deletes the controllers and the enclosures found for the listing.
  virtual ~ControllerMgr();

  ControllerMgr(const ControllerMgr&) = delete;
  ControllerMgr& operator=(const ControllerMgr&) = delete;

  // "c0" ...; CLI error 3 when absent. A controller that is there but was
  // left out raises the failure that left it out.
  Controller* getController(const std::string& name) const;
  // A controller listed whose object could not be built.
  bool isLeftOut(const std::string& name) const;
  // The /eN enclosures ("e0" ...) of generation 6 and 7 controllers; CLI
  // error 112 when absent, the reading's failure for one that could not be
  // read, and a left-out controller's failure for one not found while a
  // controller was left out.
  EnclosureDunro* getEnclosure(const std::string& name) const;

  // Listings. Those over every controller, like the commands below, reach
  // the controllers that could be read; one that could not be read fails
  // the run once the others are done, with its failure.
  void showSummary();
  void showEnclosures();
  void showAlarms();
  void showAlarmsWith(const std::string& word);
  void showDiag();
  void showRebuildSchedules();
  void showVerifySchedules();
  void showSelftestSchedules();

  // Commands over every controller, in the text order of their names.
  void rescanAll(bool scan);
  void commitAll();
  void flushAll();
  void updateAll(std::stringstream& line);

  // Older-syntax commands; the stream stands after the command word.
  void setCommand(std::stringstream& line);
  void schedCommand(std::stringstream& line);
  void rescanCommand(std::stringstream& line);
  void alarmsCommand(std::stringstream& line);

  [[noreturn]] static void throwError(unsigned code);
  // Raises the library's last-error text; built with the library.
  [[noreturn]] static void throwLibraryError();
  static void lowerCase(std::string& text);

 protected:
  // A manager without controllers, filled by the adders.
  struct Empty {};
  explicit ControllerMgr(Empty);

  // Takes ownership.
  void addController(const std::string& name, Controller* controller);
  // Enclosures of controllers above generation 7, key "/c<id>/e<number>".
  void addEnclosure(const std::string& key, Enclosure* enclosure);
  // The same for an enclosure its controller built and owns.
  void shareEnclosure(const std::string& key, Enclosure* enclosure);
  // Enclosures of generation 6 and 7 controllers, key "e<running number>".
  void addNumberedEnclosure(const std::string& key, EnclosureDunro* enclosure);
  // A listed controller whose object could not be built, with the failure.
  void addLeftOut(const std::string& name, const QZ_Exception& failure);

 private:
  // The enclosures behind the listed controllers; its failures end the
  // construction.
  void discoverEnclosures(const CmlAddressList16& list);

  std::map<std::string, Controller*> controllers;
  // The controllers listed whose objects could not be built, by name.
  std::map<std::string, QZ_Exception> leftOut;
  // Of those, what could not be read where a read of its make-up left it
  // out ("The units of /c0 could not be listed").
  std::map<std::string, std::string> leftOutWhat;
  // Of those, the ones named with what could not be read when the
  // controllers were listed: a command naming them says it no more.
  std::set<std::string> leftOutNamed;
  // Of those, the ones left out because their lists (units, ports, PHYs)
  // could not be read: what a report that does not depend on the lists
  // needs to build one without them.
  struct ListlessPlace {
    int generation;
    uint8_t id;
    CmlAddress address;
  };
  std::map<std::string, ListlessPlace> listless;
  // Names what could not be read of a left-out controller, where that is
  // known, on standard error ("<what>: <message>"); true when it printed
  // that line, or when the build named it already (it prints nothing then).
  bool nameLeftOut(const std::string& name) const;
  // Raises the failure a controller was left out with, named as
  // nameLeftOut names it: a failure named that way is raised as one
  // already named, so that its message is not printed a second time.
  [[noreturn]] void throwLeftOut(const std::string& name) const;
  // Shows, without raising it, the failure a controller was left out with:
  // named where that is known, its own message otherwise; the run fails.
  void showLeftOut(const std::string& name) const;
  // Of those, the ones that could not be read (the rest have no class for
  // their generation), by name.
  std::map<std::string, const QZ_Exception*> unreadable() const;
  // A listed controller left out because ombrix has no class for its
  // generation.
  bool withoutClass(const std::string& name) const;
  // Names every controller that could not be read and raises the last one's failure.
  void failUnreached() const;
  // One report over every controller: a controller whose report could not
  // be read is named ("<what> of /cN could not be read: ..."), what it
  // showed stands and the run fails, the listing going on. With
  // refusalsSkipped a controller without the report (a CLI error) is passed
  // over without a word; otherwise its refusal ends the command.
  void showEach(const char* what, const std::function<void(Controller&)>& show, bool refusalsSkipped);
  std::map<std::string, Enclosure*> enclosuresByPath;
  // Of those, the keys of the ones their controllers own.
  std::set<std::string> sharedEnclosures;
  // Deletes the enclosures the manager owns.
  void dropEnclosures();
  std::map<std::string, EnclosureDunro*> enclosuresByNumber;
  // A row of the enclosure tables that could not be read: what could not be
  // read ("The enclosure /c0/e1 could not be read") and the failure.
  struct UnreadRow {
    std::string what;
    QZ_Exception failure;
  };
  // Enclosures that could not be read keep their rows: "/c0/e1" for one
  // whose position could not be probed, "/c0" for a controller whose list
  // could not be read at all.
  std::map<std::string, UnreadRow> unreadEnclosureRows;
  // The /eN enclosures whose positions could not be probed, by name; the
  // controller ("/c1") whose numbered list could not be read at all, with
  // the failure: no enclosure after it is numbered.
  std::map<std::string, UnreadRow> unreadNumbered;
  std::optional<std::pair<std::string, QZ_Exception>> numberedListFailure;
  // The /eN enclosures of left-out controllers, left out with them: the
  // controller's name by the enclosure's.
  std::map<std::string, std::string> leftOutNumbered;
  // The controllers whose generation could not be read when the enclosures
  // were looked for, with that read's failure: whether they have /eN
  // enclosures is not known.
  std::map<std::string, QZ_Exception> enclosuresUnknown;
};

#endif
