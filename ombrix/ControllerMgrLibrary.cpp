// The manager as the program builds it: the controllers and enclosures the
// management library lists when the command line starts.
#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <utility>

#include "ombrix/ControllerMgr.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/model/controller/ModelFactory.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/ObjectTable.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

constexpr uint32_t kListCapacity = sizeof(CmlAddressList16::entry) / sizeof(CmlAddress);

// The entries a list holds, never more than it has room for.
uint32_t entriesOf(const CmlAddressList16& list) { return std::min(list.count, kListCapacity); }

}  // namespace

ControllerMgr::ControllerMgr() {
  CmlAddressList16 list;
  std::memset(&list, 0, sizeof list);
  if (CmlGetControllerList(&list) != 0) throwLibraryError();
  try {
    for (uint32_t i = 0; i < entriesOf(list); ++i) {
      const CmlAddress address = list.entry[i];
      std::string name;
      bool generationRead = false;
      uint32_t id = 0;
      uint32_t generation = 0;
      try {
        if (CmlAddressGetController(address, &id) != 0) throwLibraryError();
        name = objectName('c', id);
        if (CmlGetControllerGeneration(address, &generation) != 0) throwLibraryError();
        generationRead = true;
        Controller* controller = newGenerationController(static_cast<int>(generation), name,
                                                         static_cast<uint8_t>(id), address);
        if (controller == nullptr) throwError(21);
        addController(name, controller);
      } catch (const QZ_Exception& error) {
        // That controller is left out and the others work: the run's status
        // follows the commands that run (one naming it or covering every
        // controller fails with this failure: the controller is there), so
        // a command that does not reach it says nothing of it. A controller
        // of a generation without a class is no failure: it is reported once
        // a run, as one that cannot be named is.
        //
        // A controller whose generation cannot be read may be one without a
        // class: whether the run reports it cannot be told, so the read's
        // failure is reported in that place, once a run, and the run fails.
        if (!name.empty()) addLeftOut(name, error);
        if (generationRead && dynamic_cast<const ControllerUnread*>(&error) != nullptr)
          listless.emplace(name, ListlessPlace{static_cast<int>(generation), static_cast<uint8_t>(id), address});
        const bool generationUnread = !name.empty() && !generationRead;
        if (!name.empty() && !generationUnread && !withoutClass(name)) continue;
        const std::string generationWhat = "The firmware compatibility of /" + name + " could not be read";
        if (generationUnread) {
          leftOutWhat[name] = generationWhat;
          leftOutNamed.insert(name);
        }
        const std::string report =
            generationUnread ? generationWhat + ".\n" + error.getMessage() : error.getMessage();
        const std::string key(reinterpret_cast<const char*>(address.b), sizeof address.b);
        if (theShell == nullptr || theShell->firstLeftOutReport(key + report))
          std::cerr << report << "\n\n";
        if (generationUnread && theShell != nullptr) theShell->noteFailure();
      }
    }
    discoverEnclosures(list);
  } catch (...) {
    // The destructor does not run for a manager that was never built.
    dropEnclosures();
    deleteTable(controllers);
    throw;
  }
}

void ControllerMgr::discoverEnclosures(const CmlAddressList16& list) {
  uint32_t running = 0;
  for (uint32_t i = 0; i < entriesOf(list); ++i) {
    const CmlAddress controller = list.entry[i];
    uint32_t generation = 0;
    if (CmlGetControllerGeneration(controller, &generation) != 0) {
      // A controller built has its generation already; of another, whether
      // it has /eN enclosures is not known.
      const QZ_Exception failure = lastApiError();
      uint32_t id = 0;
      if (CmlAddressGetController(controller, &id) != 0) throwLibraryError();
      auto built = controllers.find(objectName('c', id));
      if (built == controllers.end()) {
        enclosuresUnknown.emplace(objectName('c', id), failure);
        continue;
      }
      generation = static_cast<uint32_t>(built->second->getGeneration());
    }
    const bool numbered = generation == 6 || generation == 7;
    if (!numbered && generation <= 7) continue;
    // Once a numbered list could not be read, the numbers after it are not
    // known: no later enclosure is given one that may belong to another.
    if (numbered && numberedListFailure) continue;
    uint32_t controllerNumber = 0;
    if (CmlAddressGetController(controller, &controllerNumber) != 0) throwLibraryError();
    const std::string controllerPath = "/c" + std::to_string(controllerNumber);
    CmlAddressList16 enclosures;
    CmlAddressList16 unread;
    std::memset(&enclosures, 0, sizeof enclosures);
    std::memset(&unread, 0, sizeof unread);
    std::optional<QZ_Exception> failure;
    // A controller built lists its enclosures itself: its list (and its
    // failure) serves here too, and is not fetched again.
    const auto built = controllers.find(objectName('c', controllerNumber));
    if (built != controllers.end() && built->second->getEnclosureListing().read) {
      const Controller::EnclosureListing& listing = built->second->getEnclosureListing();
      enclosures = listing.found;
      unread = listing.unread;
      failure = listing.failure;
    } else if (CmlGetEnclosureList(controller, &enclosures, &unread) != 0) {
      failure = lastApiError();
    }
    // A controller ombrix has no class for fails nothing, its enclosures
    // neither.
    if (failure && withoutClass(objectName('c', controllerNumber))) continue;
    if (failure && entriesOf(unread) == 0) {
      // A position the list left out is no position without an enclosure.
      // Path names do not depend on it: the enclosures found are built, and
      // the controller's row names the failure. Numbers do: where the
      // missing one lies is not known, so none of this list gets one.
      if (numbered) {
        numberedListFailure.emplace(controllerPath, *failure);
        continue;
      }
      unreadEnclosureRows.emplace(controllerPath, UnreadRow{Controller::unlistedEnclosuresWhat(controllerPath), *failure});
    }
    // The enclosures found and those whose positions could not be probed,
    // in position order: an unread one keeps its place (and its number).
    std::map<uint8_t, std::pair<CmlAddress, bool>> positions;
    for (const auto* from : {&enclosures, &unread}) {
      for (uint32_t j = 0; j < entriesOf(*from); ++j) {
        uint8_t controllerId = 0;
        uint8_t enclosureNumber = 0;
        if (CmlAdapterGetEnclosure(from->entry[j], &controllerId, &enclosureNumber) != 0)
          throwLibraryError();
        positions[enclosureNumber] = {from->entry[j], from == &unread};
      }
    }
    uint32_t j = 0;
    for (const auto& [enclosureNumber, entry] : positions) {
      const auto& [address, isUnread] = entry;
      if (numbered) {
        const int number = static_cast<int>(running + j++);
        const std::string name = objectName('e', number);
        if (isUnread) {
          unreadNumbered.emplace(name, UnreadRow{Controller::unreadEnclosureWhat("/" + name), *failure});
          continue;
        }
        // The enclosure of a controller that was left out (its failure is
        // already reported) is left out with it; it keeps its number, so
        // the others keep their names.
        if (controllers.count(objectName('c', controllerNumber)) == 0) {
          leftOutNumbered[name] = objectName('c', controllerNumber);
          continue;
        }
        // An enclosure whose own reads fail keeps its number, unread, and
        // the others are built.
        EnclosureDunro* enclosure = nullptr;
        try {
          enclosure = newNumberedEnclosure(this, name, number, static_cast<uint8_t>(controllerNumber), address);
        } catch (const QZ_Exception& unreadFailure) {
          if (unreadFailure.getCode() != 0) throw;
          unreadNumbered.emplace(name, UnreadRow{Controller::unreadEnclosureWhat("/" + name), unreadFailure});
          continue;
        }
        if (enclosure == nullptr) throwError(21);
        addNumberedEnclosure(name, enclosure);
      } else {
        const std::string name = controllerPath + "/e" + std::to_string(unsigned{enclosureNumber});
        if (isUnread) {
          unreadEnclosureRows.emplace(name, UnreadRow{Controller::unreadEnclosureWhat(name), *failure});
          continue;
        }
        // The controller built its enclosures, their elements found: its
        // object serves the row, or its failure when it could not be read.
        if (built != controllers.end()) {
          const QZ_Exception* unreadFailure = nullptr;
          Enclosure* own = built->second->builtEnclosure(objectName('e', enclosureNumber), &unreadFailure);
          if (unreadFailure != nullptr) {
            unreadEnclosureRows.emplace(name, UnreadRow{Controller::unreadEnclosureWhat(name), *unreadFailure});
            continue;
          }
          if (own != nullptr) {
            shareEnclosure(name, own);
            continue;
          }
        }
        // An enclosure whose own reads fail keeps its row, unread, and the
        // others are built.
        Enclosure* enclosure = nullptr;
        try {
          enclosure = newPathEnclosure(name, enclosureNumber, address);
        } catch (const QZ_Exception& unreadFailure) {
          if (unreadFailure.getCode() != 0) throw;
          unreadEnclosureRows.emplace(name, UnreadRow{Controller::unreadEnclosureWhat(name), unreadFailure});
          continue;
        }
        if (enclosure == nullptr) throwError(21);
        addEnclosure(name, enclosure);
      }
    }
    if (numbered) running += static_cast<uint32_t>(positions.size());
  }
}

void ControllerMgr::throwLibraryError() { raiseApiError(); }
