// What the controller-operation processors share: the controller of a
// command, its RAID manager and Adapter, the rows of their reports, and the
// exit status a failed report must keep.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/DocumentTree.h"

class Adapter;
class CmdObject;
class Controller;
class CpController;
class KeyValue;
class ParsedObject;
class RaidManager;

namespace ops {

Controller* controllerOf(CpController* controller);
// The controller's index as its id gives it; 0 without one.
std::uint8_t controllerIndexOf(Controller* controller);
CmdObject* commandOf(ParsedObject* parsed);

// The RAID manager and its Adapter: 0, or -1 for a missing manager and
// the Adapter's own status (-1 when it gives none) for a missing Adapter.
// *manager is set whenever there is one.
[[nodiscard]] int managerAndAdapter(CpController* controller, RaidManager** manager, Adapter** adapter);

// The first value of the key as typed; null when the bag has none.
const KeyValue* firstItem(CmdObject* command, std::uint16_t key);
bool hasKey(CmdObject* command, std::uint16_t key);
// The first value of the key as typed; empty when absent.
std::string keyText(CmdObject* command, std::uint16_t key);

// The status a processor returns for a report that says Failure: its own
// status when it is not 0, else -1 (the exit status 255).
inline int failedStatus(int status) { return status != 0 ? status : -1; }

// Rows of "Detailed Status": {"Ctrl", "Status" "Failed", "Ctrl_Oper",
// "ErrCd"} and the property row {"Ctrl", "Property", "Value"}.
json::Object operationRow(std::uint8_t ctrl, const std::string& operation, int status);
json::Object propertyRow(std::uint8_t ctrl, const std::string& property, const json::UnknownElement& value);

// The description of a report whose operation the controller refused or
// could not be asked: "<operation> failed (status 0xN)".
std::string operationFailure(const std::string& operation, int status);

}  // namespace ops
