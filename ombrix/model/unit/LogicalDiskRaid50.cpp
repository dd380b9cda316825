#include "ombrix/model/unit/LogicalDiskRaid50.h"

#include "ombrix/model/unit/UnitKindRules.h"

namespace {

constexpr const char* kTypeName = "RAID-50";
constexpr int kDefaultGroup = 3;
constexpr int kSmallestGroup = 3;
constexpr int kLargestGroup = 16;

// The group size chosen for a drive count when the user named none; 0 for
// a count the table does not hold.
[[nodiscard]] int groupSizeFor(size_t drives) {
  static const struct {
    size_t drives;
    int group;
  } kChoices[] = {
      {8, 4},   {10, 5},  {12, 4},  {14, 7},  {15, 5},  {16, 8},  {18, 9},  {20, 10}, {21, 7},
      {22, 11}, {24, 12}, {26, 13}, {27, 9},  {28, 7},  {30, 15}, {32, 16}, {33, 11},
  };
  for (const auto& choice : kChoices)
    if (choice.drives == drives) return choice.group;
  return 0;
}

}  // namespace

LogicalDiskRaid50::LogicalDiskRaid50(Controller* controller, const std::string& name,
                                     int unitNumber, CmlAddress address)
    : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeRaid50, kTypeName, true);
  unitkind::setExisting(*this, name, unitNumber, address);
}

LogicalDiskRaid50::LogicalDiskRaid50(Controller* controller) : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeRaid50, kTypeName, true);
  unitkind::setCreationDefaults(*this, kStripe256K, kDefaultGroup, 0);
  groupGiven = 0;
}

LogicalDiskRaid50::~LogicalDiskRaid50() = default;

void LogicalDiskRaid50::parseGroupWord(const std::string& word) {
  const std::string size = word.empty() ? std::string() : word.substr(1);
  for (int group = kSmallestGroup; group <= kLargestGroup; ++group) {
    if (size == std::to_string(group)) {
      groupSize = group;
      groupGiven = 1;
      return;
    }
  }
  throwCliError(30);
}

int LogicalDiskRaid50::parseOldCreateOptions(std::stringstream& words) {
  unitkind::OldCreateWords accepted = unitkind::raidOldCreateWords();
  accepted.group = [this](const std::string& word) { parseGroupWord(word); };
  unitkind::parseOldCreateWords(*this, words, accepted);
  return 1;
}

int LogicalDiskRaid50::parseCreateOptions(std::stringstream& words) {
  unitkind::CreateWords accepted = unitkind::raidCreateWords();
  accepted.group = [this](const std::string& word) { parseGroupWord(word); };
  unitkind::parseCreateWords(*this, words, accepted);
  return 1;
}

int LogicalDiskRaid50::checkCreateParameters() {
  const size_t drives = unitkind::driveCount(*this);
  if (drives < 6) throwCliError(10);
  if (drives % 2 != 0) {
    bool divisible = false;
    for (size_t divisor = 3; divisor <= 17; ++divisor)
      if (drives % divisor == 0) divisible = true;
    if (!divisible) throwCliError(10);
  }
  if (groupGiven == 0) {
    const int chosen = groupSizeFor(drives);
    if (chosen != 0) groupSize = chosen;
  }
  // A size outside 3..16 (a migration target takes the source's) is left to
  // the controller.
  if (groupSize >= kSmallestGroup && groupSize <= kLargestGroup) {
    const size_t group = static_cast<size_t>(groupSize);
    if (drives % group != 0 || drives < 2 * group) throwCliError(10);
  }
  checkDrivesUsable();
  checkNameLength(newName);
  unitkind::requireStripe(*this, unitkind::isNewerStripe(stripeCode));
  return 1;
}

int LogicalDiskRaid50::parseMigrateOptions(LogicalDisk* source, std::stringstream& words) {
  unitkind::MigrateWords accepted = unitkind::raidMigrateWords();
  accepted.group = [this](const std::string& word) { parseGroupWord(word); };
  unitkind::parseMigrateWords(*this, *source, words, accepted, true);
  return 1;
}

int LogicalDiskRaid50::checkMigration(LogicalDisk* source) {
  unitkind::checkRaidMigration(*this, *source);
  return 1;
}

int LogicalDiskRaid50::showUnit(bool withHeader) { return showNestedUnit(withHeader); }

int LogicalDiskRaid50::getGroupSize(bool fromObject) {
  return fromObject ? groupSize : kDefaultGroup;
}
