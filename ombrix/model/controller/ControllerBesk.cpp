/*
 * Sets and reports two cache policies of a controller: whether FUA writes are ignored, and what
 * the cache does when a unit degrades. Each setter checks the typed words before it prints or
 * calls the library, so a refused word leaves no output and no change. It then prints its progress
 * text, calls the library with the controller's address, and ends the line with "Done.", or with
 * "Failed." before raising the library's error. The getters read the value anew on each call.
 */
#include "ombrix/model/controller/ControllerBesk.h"

#include <iostream>

#include "ombrix/mgmt/core/CmlAdapterPolicies.h"
#include "ombrix/mgmt/core/CmlPolicies.h"
#include "ombrix/model/controller/AttributeWords.h"

namespace {

using attrwords::valueOf;
using attrwords::wordsRemain;

constexpr int kInvalidControllerValue = 33;
constexpr int kInvalidSet = 62;

}  // namespace

ControllerBesk::ControllerBesk(const std::string& name, int number, CmlAddress address)
    : ControllerGastel(name, number, address) {
  // Assigned after the base constructor has finished, so code run by that constructor still sees
  // the base's own value.
  generation = 4;
}

ControllerBesk::ControllerBesk(const std::string& name, int number, CmlAddress address, HandBuilt)
    : ControllerGastel(name, number, address, HandBuilt{}) {}

int ControllerBesk::setIgnoreFuaWrite(std::stringstream& words, const std::string& attribute) {
  // The on or off is part of the attribute itself, so a further word is an error, with the same
  // code as a bad value.
  if (wordsRemain(words)) throwCliError(kInvalidSet);
  const std::string value = valueOf(attribute);
  if (value == "on")
    enableIgnoreFua(words);
  else if (value == "off")
    disableIgnoreFua(words);
  else
    throwCliError(kInvalidSet);
  return 0;
}

void ControllerBesk::enableIgnoreFua(std::stringstream&) {
  std::cout << "Enabling controller /c" << number << " ignore FUA write policy ... " << std::flush;
  if (CmlEnableIgnoreFuaWrite(address) != 0) {
    std::cout << "Failed." << std::endl;
    throwLibraryError();
  }
  std::cout << "Done." << std::endl;
}

void ControllerBesk::disableIgnoreFua(std::stringstream&) {
  std::cout << "Disabling controller /c" << number << " ignore FUA write policy ... " << std::flush;
  if (CmlDisableIgnoreFuaWrite(address) != 0) {
    std::cout << "Failed." << std::endl;
    throwLibraryError();
  }
  std::cout << "Done." << std::endl;
}

std::string ControllerBesk::getIgnoreFuaWriteText() {
  uint8_t value = 0;
  if (CmlGetIgnoreFuaWrite(address, &value) != 0) {
    std::cout << "Failed." << std::endl;
    throwLibraryError();
  }
  return value == 1 ? "ON" : "OFF";
}

// Compares the whole attribute, not just its value; "cacheoff" and "wrcacheoff" are two spellings
// of one setting.
int ControllerBesk::setCacheOnDegrade(const std::string& attribute) {
  int result = 0;
  if (attribute == "ondegrade=cacheoff" || attribute == "ondegrade=wrcacheoff") {
    std::cout << "Disabling Cache On Degrade Policy on /" << name << "... " << std::flush;
    result = CmlSetCacheOnDegradeOff(address);
  } else if (attribute == "ondegrade=follow") {
    std::cout << "Unsetting Disable Cache On Degrade Policy on /" << name << "... " << std::flush;
    result = CmlSetCacheOnDegradeFollow(address);
  } else {
    throwCliError(kInvalidControllerValue);
  }
  if (result != 0) {
    std::cout << "Failed." << std::endl;
    throwLibraryError();
  }
  std::cout << "Done." << std::endl;
  return 0;
}

std::string ControllerBesk::getCacheOnDegradeText() {
  uint8_t value = 0;
  if (CmlGetCacheOnDegrade(address, &value) != 0) throwLibraryError();
  // Any value other than 0 counts as off, unlike the ignore-FUA value, where only 1 reads as on.
  return value != 0 ? "Cache Off" : "Follow Unit Policy";
}
