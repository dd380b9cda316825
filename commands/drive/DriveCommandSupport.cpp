#include "commands/drive/DriveCommandSupport.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "cli/frontend/CmdObject.h"
#include "data/drive/DrivePlace.h"
#include "data/drive/DriveTexts.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/MessageCatalogue.h"
#include "model/element/PhysicalDevice.h"
#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ReportOutput.h"
#include "cli/services/TypedNumber.h"

namespace drivecmd {

bool hasKey(CmdObject* command, int key) {
  if (command == nullptr) return false;
  KeyValueLookup options(command->getKeyValues());
  return options.countKey(key) > 0;
}

const std::string* keyText(CmdObject* command, int key, int n) {
  if (command == nullptr) return nullptr;
  KeyValueLookup options(command->getKeyValues());
  const KeyValue* item = options.findKey(key, n);
  return item != nullptr ? &item->getValueRef() : nullptr;
}

bool keyNumber(CmdObject* command, int key, int n, std::uint32_t max, std::uint32_t* value) {
  const std::string* text = keyText(command, key, n);
  return text != nullptr && readTypedNumberAs<std::uint32_t>(*text, max, value);
}

std::string drivePath(std::uint8_t controllerIndex, PhysicalDevice* drive) {
  // Only a label: a drive found by its place in the drive list whose own
  // record cannot be read is named by that place.
  const DrivePlace place = drivePlaceOf(drive);
  return drivetext::drivePath(controllerIndex, place.enclosure, place.slot);
}

std::string errorText(int status) {
  char buffer[256] = {};
  RVCliRootCp::formatErrorText(static_cast<std::uint32_t>(status), buffer);
  return buffer;
}

}  // namespace drivecmd

namespace drivecmd {

// The console printer keeps such lines off standard output in a JSON run.
void consoleText(const std::string& text) { printMessage(1, text.c_str()); }

void consoleMessage(std::uint32_t id, ...) {
  const char* format = findMessageText(id);
  if (format == nullptr) return;
  char buffer[1024];
  va_list args;
  va_start(args, id);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  consoleText(buffer);
}

}  // namespace drivecmd
