// Test support of the drive reports: the report document as JSON (member
// order kept; a repeated member name gets "#2", "#3" ...) and edits of
// the simulated drives.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "cli/services/DocumentTree.h"

namespace drivetest {

nlohmann::ordered_json toJson(const json::Object& object);

// Changes members of the simulated drive `deviceId` of controller `sim`.
void editDrive(int sim, int deviceId, const nlohmann::json& fields);
// Sets a member of the simulated controller `sim` (a JSON pointer below it).
void editController(int sim, const std::string& pointer, const nlohmann::json& value);

// The bytes of a master boot record with one partition entry.
std::string mbrHex(std::uint8_t boot, std::uint8_t type, std::uint32_t first, std::uint32_t blocks, std::size_t blockSize);

}  // namespace drivetest
