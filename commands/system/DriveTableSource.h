// The need-attention list of "show all" shows each drive as a row of the
// drive table, with the table's legend; both come from the drive data layer
// (its drive-table row and legend operations). The drive layer installs
// them here; until it does, a controller with drives that need attention
// fails the list ("Failed to get PD Info").
#pragma once

#include <string>

class PhysicalDevice;
namespace json {
class Object;
}

using DriveTableRowFunction = int (*)(PhysicalDevice* drive, json::Object& row);
using DriveTableLegendFunction = std::string (*)(PhysicalDevice* drive);

void setDriveTableSource(DriveTableRowFunction row, DriveTableLegendFunction legend);
DriveTableRowFunction getDriveTableRowFunction();
DriveTableLegendFunction getDriveTableLegendFunction();
