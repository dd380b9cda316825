// What the unit kinds share when they take part in a creation or a
// migration: the creation defaults, the attribute parsers of both syntaxes
// driven by the set of words a kind accepts, the take-over of a migration
// source's settings and the checks common to several kinds.
#ifndef OMBRIX_MODEL_UNIT_UNIT_KIND_RULES_H
#define OMBRIX_MODEL_UNIT_UNIT_KIND_RULES_H

#include <functional>
#include <sstream>
#include <string>

#include "ombrix/model/unit/LogicalDisk.h"

// The character followed by the text: turns a new-syntax value into the
// older syntax's word ("p" + drive list, "k" + stripe, "g" + group size).
std::string prefixWord(char first, const std::string& text);

namespace unitkind {

// A word that names the group size of a grouped unit ("g" + the size).
using GroupWordHandler = std::function<void(const std::string& word)>;

// How a kind treats "rapidrecovery=" / "rrr=" at creation.
enum class RapidRecoveryWords {
  Parse,             // parsed on generation 6 and up, refused below
  NotSupportedLine,  // a notice on every generation, then the next word
};

// Volume words ("v0=", "vol=") at creation.
enum class VolumeWords {
  Refused,
  List,             // "v0=n" or "vol=a:b:.." on generation 4 and up
  ListOrDialogue,   // as List, and "vol=?" asks for the sizes one by one
};

// The new-syntax creation words a kind takes beyond "disk=", "noscan",
// "autoverify", "noautoverify" and "name=", which every kind takes.
struct CreateWords {
  bool stripe = false;           // "stripe="
  GroupWordHandler group;        // "group=", tested right after "disk="
  bool writeCache = false;       // "nocache", "nowrcache"
  bool readCache = false;        // "nordcache", "rdcachebasic"
  bool noQueuing = false;        // "noqpolicy"
  bool ignoreEcc = false;        // "ignoreecc"
  bool dizuduzu = false;         // "dizuduzu="
  VolumeWords volumes = VolumeWords::Refused;
  RapidRecoveryWords rapidRecovery = RapidRecoveryWords::NotSupportedLine;
};

// Old-syntax creation words beyond a drive word ("p..."), "noscan" and
// "autoverify", which every kind takes.
struct OldCreateWords {
  bool stripe = false;     // "k..."
  GroupWordHandler group;  // "g...", tested after "noscan"
  bool noCache = false;    // "nocache"
  bool ignoreEcc = false;  // "ignoreecc"
};

// Migration words, compared as typed, beyond "noscan", "nocache" and
// "autoverify".
struct MigrateWords {
  bool disk = false;    // "disk="
  bool stripe = false;  // "stripe="
  GroupWordHandler group;  // "group="
};

// The words of the RAID kinds as RAID-5, RAID-6 and RAID-10 take them; the
// other RAID kinds start from these and change what differs.
CreateWords raidCreateWords();
OldCreateWords raidOldCreateWords();
MigrateWords raidMigrateWords();

// The kind's identity: type code, kind name and whether it keeps
// redundant data.
void setIdentity(LogicalDisk& unit, int unitType, const char* typeName, bool redundant);
// An existing unit: its path name ("u" + number), number and address.
void setExisting(LogicalDisk& unit, const std::string& name, int unitNumber, CmlAddress address);

// The defaults of a unit to be created: stripe code, group size and rapid
// recovery choice of the kind, everything else as every kind has it, then
// the auto-verify default read from the controller.
void setCreationDefaults(LogicalDisk& unit, unsigned stripeCode, int groupSize, int rapidRecovery);

// The parsers; each reads words until the stream has none left and throws
// the kind's CLI error for a word it does not take (57, 16 or 40).
void parseCreateWords(LogicalDisk& unit, std::stringstream& words, const CreateWords& accepted);
void parseOldCreateWords(LogicalDisk& unit, std::stringstream& words, const OldCreateWords& accepted);
// The take-over of the source's drives and settings, then the words; at the
// end the drive list holds only the drives the migration adds.
void parseMigrateWords(LogicalDisk& target, LogicalDisk& source, std::stringstream& words,
                       const MigrateWords& accepted, bool takeIgnoreEcc);

// Drives of a creation or migration: the drives named and the source's.
size_t driveCount(const LogicalDisk& unit);
// Generation 3 takes none of auto-verify, no-queuing and ignore-ECC: CLI
// error 29 when one is set.
void refuseOlderFamilyPolicies(const LogicalDisk& unit);
// Auto-verify, then no-queuing, on generation 3: CLI error 29.
void refuseOlderFamilyOneDrivePolicies(const LogicalDisk& unit);
// 16K, 64K or 256K: the stripe sizes of the newer generations.
bool isNewerStripe(unsigned code);
// CLI error 27 when the stripe code is not accepted.
void requireStripe(const LogicalDisk& unit, bool accepted);
// CLI error 45 for a JBOD or spare source.
void refuseJbodOrSpareSource(LogicalDisk& source);
// The migration check of the RAID kinds but RAID-1: no JBOD or spare
// source, the excluded drives the source's, then the kind's own check
// before creation.
void checkRaidMigration(LogicalDisk& target, LogicalDisk& source);
// The stripe check of the RAID kinds that take any newer stripe: on the
// older family the stripe code must be one it takes (CLI error 27), then
// none of its refused policies; on the newer ones 16K, 64K or 256K.
void checkStripeAndPolicies(const LogicalDisk& unit, bool olderFamilyStripeAccepted);

[[nodiscard]] int generationOf(const LogicalDisk& unit);
// Generation 3, the older family.
bool isOlderFamily(const LogicalDisk& unit);

}  // namespace unitkind

#endif
