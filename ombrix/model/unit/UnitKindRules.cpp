/*
 * Carries a unit through creation or migration with steps the unit kinds share. Defaults are
 * written first, a parser then lays the typed words over them, and the checks refuse what does not
 * fit by throwing a CLI error. All state sits in the LogicalDisk passed in; the sets of accepted
 * words only steer the parsers. New-syntax values are rewritten as old-syntax words, so both
 * syntaxes end in the same LogicalDisk parse methods. Setting the defaults after parsing would
 * wipe out what the words said.
 */
#include "ombrix/model/unit/UnitKindRules.h"

#include <cstdint>
#include <iostream>
#include <list>

#include "ombrix/mgmt/core/CmlPolicies.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/unit/ModelErrors.h"

std::string prefixWord(char first, const std::string& text) { return std::string(1, first) + text; }

namespace unitkind {

namespace {

// Serves both as the one generation treated as older and as the bound above which the verify state
// is read.
constexpr int kOlderFamily = 3;

// Matches anywhere in the word, not just at its start, so the order of the branches in the parsers
// matters for a word that holds two of the names.
bool contains(const std::string& word, const char* part) {
  return word.find(part) != std::string::npos;
}

// The text after the first "=" of the word ("" when there is none).
std::string valueOf(const std::string& word) {
  const size_t equals = word.find('=');
  return equals == std::string::npos ? std::string() : word.substr(equals + 1);
}

void printRapidRecoveryNotSupported() {
  std::cout << "Rapid RAID Recovery is not supported for this " << "array type.\n";
}

}  // namespace

// The group handler is left empty, which tests as false in the parser, so "group=" is refused with
// error 57 until a kind sets one.
CreateWords raidCreateWords() {
  CreateWords accepted;
  accepted.stripe = true;
  accepted.writeCache = true;
  accepted.readCache = true;
  accepted.noQueuing = true;
  accepted.ignoreEcc = true;
  accepted.dizuduzu = true;
  accepted.volumes = VolumeWords::List;
  accepted.rapidRecovery = RapidRecoveryWords::Parse;
  return accepted;
}

OldCreateWords raidOldCreateWords() {
  OldCreateWords accepted;
  accepted.stripe = true;
  accepted.noCache = true;
  accepted.ignoreEcc = true;
  return accepted;
}

MigrateWords raidMigrateWords() {
  MigrateWords accepted;
  accepted.disk = true;
  accepted.stripe = true;
  return accepted;
}

// The source's kind is judged first: a JBOD source gives error 45 even when the target has too few
// drives, which alone would give another code.
void checkRaidMigration(LogicalDisk& target, LogicalDisk& source) {
  refuseJbodOrSpareSource(source);
  target.checkExcludedDrives(&source);
  target.checkCreateParameters();
}

// The stripe is tested before the policies, so a unit of the older family with both a refused
// stripe and auto-verify set reports 27 and not 29. The flag passed in has no effect on newer
// generations.
void checkStripeAndPolicies(const LogicalDisk& unit, bool olderFamilyStripeAccepted) {
  if (isOlderFamily(unit)) {
    requireStripe(unit, olderFamilyStripeAccepted);
    refuseOlderFamilyPolicies(unit);
  } else {
    requireStripe(unit, isNewerStripe(unit.stripeCode));
  }
}

int generationOf(const LogicalDisk& unit) { return unit.controller->getGeneration(); }

bool isOlderFamily(const LogicalDisk& unit) { return generationOf(unit) == kOlderFamily; }

void setIdentity(LogicalDisk& unit, int unitType, const char* typeName, bool redundant) {
  unit.unitType = unitType;
  unit.typeName = typeName;
  unit.redundant = redundant ? 1 : 0;
}

void setExisting(LogicalDisk& unit, const std::string& name, int unitNumber, CmlAddress address) {
  unit.name = name;
  unit.unitNumber = unitNumber;
  unit.address = address;
}

void setCreationDefaults(LogicalDisk& unit, unsigned stripeCode, int groupSize, int rapidRecovery) {
  unit.stripeCode = stripeCode;
  unit.groupSize = groupSize;
  unit.rapidRecovery = rapidRecovery;
  unit.rescan = 1;
  unit.writeCache = 1;
  unit.readCachePolicy = LogicalDisk::kReadCacheIntelligent;
  unit.autoVerify = 0;
  unit.autoVerifyUnanswered = false;
  // Drops a failure kept from an earlier reading, so that it cannot be reported for these
  // defaults.
  unit.verifyStateFailure.reset();
  unit.ignoreEcc = 0;
  unit.noQueuing = 0;
  for (uint64_t& size : unit.volumeSizes) size = 0;

  // Auto-verify is on by default where the controller verifies in the
  // background on its own; the state byte itself decides nothing, but a
  // default that a failed state read would turn off is not taken.
  if (generationOf(unit) > kOlderFamily) {
    uint8_t state = 0;
    // A failed read leaves the default open unless the controller has already answered that it
    // does not verify in the background; then the default is simply off. A read that works while
    // the controller's own answer is lacking also leaves it open, but with no failure text kept.
    if (CmlGetVerifyState(unit.controller->getAddress(), &state) != 0) {
      // Said only by a command that takes the default (createUnit).
      if (!unit.controller->basicVerifyAnswered() || unit.controller->isBasicVerifySupported()) {
        unit.autoVerifyUnanswered = true;
        // Copied at once, because the library's last-error record belongs to its latest failure
        // and may be replaced by the time the default is taken.
        unit.verifyStateFailure = lastApiError();
      }
    } else if (!unit.controller->basicVerifyAnswered())
      unit.autoVerifyUnanswered = true;
    else if (unit.controller->isBasicVerifySupported())
      unit.autoVerify = 1;
  }
}

// Words take effect from left to right, so a later one overrides an earlier one. A refused word
// throws in the middle and leaves the settings made so far in the unit.
void parseCreateWords(LogicalDisk& unit, std::stringstream& words, const CreateWords& accepted) {
  const int generation = generationOf(unit);
  std::string word;
  while (words >> word) {
    // The name must keep its capitals, so it is cut from this copy; the other values come from the
    // lower-cased word.
    const std::string typed = word;
    LogicalDisk::toLowerWord(word);
    if (accepted.stripe && contains(word, "stripe=")) {
      // "stripe=64" becomes "k64" here, the form parseStripeWord takes in both syntaxes.
      unit.parseStripeWord(prefixWord('k', valueOf(word)));
    } else if (contains(word, "disk=")) {
      unit.parseDriveList(prefixWord('p', valueOf(word)));
    } else if (accepted.group && contains(word, "group=")) {
      accepted.group(prefixWord('g', valueOf(word)));
    } else if (word == "noscan") {
      unit.parseNoScanWord(word);
    } else if (accepted.writeCache && (word == "nocache" || word == "nowrcache")) {
      unit.parseNoCacheWord(word);
    } else if (accepted.readCache && (word == "nordcache" || word == "rdcachebasic")) {
      unit.parseReadCacheWord(word);
    } else if (word == "autoverify") {
      unit.autoVerify = 1;
      // A typed choice settles the matter, so an unread controller default no longer counts.
      unit.autoVerifyUnanswered = false;
    } else if (word == "noautoverify") {
      unit.autoVerify = 0;
      unit.autoVerifyUnanswered = false;
    } else if (accepted.noQueuing && word == "noqpolicy") {
      unit.noQueuing = 1;
    } else if (accepted.ignoreEcc && word == "ignoreecc") {
      unit.ignoreEcc = 1;
    } else if (contains(word, "name=")) {
      unit.newName = valueOf(typed);
    } else if (accepted.dizuduzu && contains(word, "dizuduzu=")) {
      unit.dizuduzu = valueOf(word);
    } else if (accepted.volumes != VolumeWords::Refused && generation >= 4 &&
               (contains(word, "v0=") || contains(word, "vol="))) {
      // Below generation 4 the volume words do not reach this branch; they fall through to the
      // last one and give error 57.
      if (contains(word, "v0="))
        unit.parseVolumeSizes(word, false);
      else if (accepted.volumes == VolumeWords::ListOrDialogue && contains(word, "vol=?"))
        unit.askVolumeDialogue();
      else
        unit.parseVolumeSizes(word, true);
    } else if (contains(word, "rapidrecovery=") || contains(word, "rrr=")) {
      // A kind that just prints the notice does so without looking at the generation or the value,
      // and parsing goes on.
      if (accepted.rapidRecovery == RapidRecoveryWords::NotSupportedLine)
        printRapidRecoveryNotSupported();
      else if (generation >= 6)
        unit.parseRapidRecoveryWord(valueOf(word));
      else
        unit.throwCliError(57);
    } else {
      unit.throwCliError(57);
    }
  }
}

// Extraction with >> never yields an empty word, so word[0] can be read. Drive, stripe and group
// words are known by their first letter alone.
void parseOldCreateWords(LogicalDisk& unit, std::stringstream& words, const OldCreateWords& accepted) {
  std::string word;
  while (words >> word) {
    LogicalDisk::toLowerWord(word);
    if (accepted.stripe && word[0] == 'k') {
      unit.parseStripeWord(word);
    } else if (word[0] == 'p') {
      unit.parseDriveList(word);
    } else if (word == "noscan") {
      unit.rescan = 0;
    } else if (accepted.group && word[0] == 'g') {
      accepted.group(word);
    } else if (accepted.noCache && word == "nocache") {
      unit.writeCache = 0;
    } else if (word == "autoverify") {
      unit.autoVerify = 1;
      unit.autoVerifyUnanswered = false;
    } else if (accepted.ignoreEcc && word == "ignoreecc") {
      unit.ignoreEcc = 1;
    } else {
      unit.throwCliError(16);
    }
  }
}

void parseMigrateWords(LogicalDisk& target, LogicalDisk& source, std::stringstream& words,
                       const MigrateWords& accepted, bool takeIgnoreEcc) {
  // The source's settings go in before the words are read, so that typed words win over them.
  target.driveList = source.getDriveList(false);
  target.mergedDrives = target.driveList;
  const int sourceStripe = source.getStripeCode(false);
  // A source without a stripe answers 0, and the target keeps its own default: a RAID-5 made from
  // a mirror on generation 8 stays at 256K.
  if (sourceStripe != 0) target.stripeCode = static_cast<unsigned>(sourceStripe);
  target.rescan = source.getRescanFlag();
  target.writeCache = source.getWriteCache(false);
  target.autoVerify = source.getAutoVerify(false);
  target.autoVerifyUnanswered = false;
  if (takeIgnoreEcc) target.ignoreEcc = source.getIgnoreEcc(false);
  target.groupSize = source.getGroupSize(false);
  target.sourceDrives = source.getDriveList(false);

  std::string word;
  while (words >> word) {
    if (accepted.disk && contains(word, "disk=")) {
      // The last "disk=" word counts, on top of the source's drives.
      target.driveList = source.getDriveList(false);
      // With source drives 0, 1, 2 and "disk=8" the list is 0, 1, 2, 8 at this point.
      target.parseDriveList(prefixWord('p', valueOf(word)));
      target.mergedDrives = target.driveList;
    } else if (accepted.stripe && contains(word, "stripe=")) {
      target.parseStripeWord(prefixWord('k', valueOf(word)));
    } else if (accepted.group && contains(word, "group=")) {
      accepted.group(prefixWord('g', valueOf(word)));
    } else if (word == "noscan") {
      target.rescan = 0;
    } else if (word == "nocache") {
      target.writeCache = 0;
    } else if (word == "autoverify") {
      target.autoVerify = 1;
    } else {
      // These words are not lower-cased, so "DISK=8" ends here with error 40.
      target.throwCliError(40);
    }
  }
  target.driveList = target.mergedDriveList();
}

// Relies on the drive list holding just the added drives: a mirror on 6 and 7 with drive 8 added
// counts 3, while source drives left in the list would count twice.
size_t driveCount(const LogicalDisk& unit) { return unit.driveList.size() + unit.sourceDrives.size(); }

void refuseOlderFamilyPolicies(const LogicalDisk& unit) {
  if (unit.autoVerify || unit.noQueuing || unit.ignoreEcc) unit.throwCliError(29);
}

// Unlike refuseOlderFamilyPolicies this does not look at ignore-ECC.
void refuseOlderFamilyOneDrivePolicies(const LogicalDisk& unit) {
  if (unit.autoVerify) unit.throwCliError(29);
  if (unit.noQueuing) unit.throwCliError(29);
}

bool isNewerStripe(unsigned code) {
  // "stripe=128" is a size the parser knows, yet it is not in this set and so leads to error 27 on
  // newer generations.
  return code == LogicalDisk::kStripe16K || code == LogicalDisk::kStripe64K ||
         code == LogicalDisk::kStripe256K;
}

void requireStripe(const LogicalDisk& unit, bool accepted) {
  if (!accepted) unit.throwCliError(27);
}

void refuseJbodOrSpareSource(LogicalDisk& source) {
  const int kind = source.getKindCode();
  if (kind == LogicalDisk::kTypeJbod || kind == LogicalDisk::kTypeSpare) source.throwCliError(45);
}

}  // namespace unitkind
