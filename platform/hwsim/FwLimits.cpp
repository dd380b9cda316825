/*
 * Checks a whole controller configuration against the limits in its controller information and the
 * fixed kFwMax ceilings, and describes the first breach it meets as a status and a sentence. The
 * controller is only read, so a caller can judge a changed copy before installing it, as hMakeJbod
 * does. Checks run from drive, enclosure and array counts through virtual drives to spares, so
 * that order decides which status is answered when several limits are broken. A limit reported as
 * 0 either falls back to a constant or drops its check.
 */
#include "platform/hwsim/FwLimits.h"

#include <algorithm>

#include "platform/hwsim/FwCore.h"

namespace hwsim {
namespace {

// A drive-count word of the controller information: bits 0-3 the
// minimum, bits 4-15 the maximum; 0 where the controller reports nothing.
struct DriveCounts {
  unsigned min = 0;
  unsigned max = 0;
};

// For example, the word 0x0203 gives a minimum of 3 and a maximum of 0x20, which is 32.
DriveCounts countsOf(const QdxCtrlInfo &ci, unsigned index) {
  uint16_t w = ci.raidLevelDriveCounts[index];
  return {static_cast<unsigned>(w & 0x0F), static_cast<unsigned>(w >> 4)};
}

// The count word for the drives of one span of a level, and the word for
// the drives of all spans of its spanned form (RAID 10, 50, 60; none for
// RAID 00).
struct LevelRule {
  uint8_t level;
  unsigned perSpan;
  // Signed so that -1 can mark the missing word; ldWithinCounts tests for it before casting to an
  // index.
  int spanned;  // -1: no word
  const char *name;
  const char *spannedName;
};

// A spanned level keeps the number of its base level: level 5 on two spans is looked up in the row
// for 5 and reported as RAID 50.
constexpr LevelRule kLevelRules[] = {
    {0, kQdxCountRaid0, -1, "RAID 0", "RAID 00"},
    {1, kQdxCountRaid1, kQdxCountRaid10, "RAID 1", "RAID 10"},
    {5, kQdxCountRaid5, kQdxCountRaid50, "RAID 5", "RAID 50"},
    {6, kQdxCountRaid6, kQdxCountRaid60, "RAID 6", "RAID 60"},
    {17, kQdxCountRaid1E, -1, "RAID 1E", "RAID 1E"},
};

const LevelRule *ruleOf(uint8_t level) {
  for (const LevelRule &r : kLevelRules)
    if (r.level == level) return &r;
  return nullptr;
}

// Returns false in every case, so a check can record its fault and leave in one return statement.
// The fault pointer is written without a test and must not be null.
[[nodiscard]] bool refuse(FwLimitFault *fault, uint8_t status, std::string reason) {
  fault->status = status;
  fault->reason = std::move(reason);
  return false;
}

std::string count(size_t n, const char *what) { return std::to_string(n) + " " + what; }

// The drives of one virtual drive against its level's counts.
[[nodiscard]] bool ldWithinCounts(const SimController &c, const SimLd &ld, FwLimitFault *fault) {
  const QdxCtrlInfo &ci = ctrlInfo(c);
  const std::string who = "virtual drive " + std::to_string(ld.props.targetId);
  const size_t spans = ld.spans.size();
  // The controller's own figure can lower the fixed ceiling but not raise it.
  const size_t maxSpans = ci.maxSpans ? std::min<size_t>(ci.maxSpans, kFwMaxSpans) : kFwMaxSpans;
  if (spans > maxSpans)
    return refuse(fault, kQdxStatInvalidParameter,
                  who + ": " + count(spans, "spans") + ", the controller allows " + std::to_string(maxSpans));
  // A running reconstruction has already given the array the drives of the
  // level it moves to.
  const uint8_t level = ld.ops[kLdOpRecon].active ? ld.recon.newRaidLevel : ld.params.primaryRaidLevel;
  const LevelRule *rule = ruleOf(level);
  if (!rule)
    return refuse(fault, kQdxStatWrongRaidLevel,
                  who + ": RAID level " + std::to_string(level) + " is not one the controller offers");
  // The -1 in the table cannot stand for this rule, because RAID 0 has it too and may span.
  if (spans > 1 && rule->level == 17)
    return refuse(fault, kQdxStatWrongRaidLevel, who + ": RAID 1E cannot span arrays");
  const DriveCounts per = countsOf(ci, rule->perSpan);
  const unsigned maxArms = ci.maxArms ? std::min<unsigned>(ci.maxArms, kFwMaxArrayMembers) : kFwMaxArrayMembers;
  size_t total = 0;
  for (const SimSpan &s : ld.spans) {
    const SimArray *a = findArray(c, s.arrayRef);
    if (!a) continue;  // an absent array is the consistency check's to report
    const size_t n = a->members.size();
    total += n;
    // A span of a spanned level keeps the per-span minimum; its maximum is
    // the drives per span the controller allows.
    const unsigned max = spans > 1 ? maxArms : (per.max ? std::min(per.max, maxArms) : maxArms);
    // With a count word of 3 to 8 and 32 arms allowed, a single span takes 3 to 8 drives, while
    // each span of a spanned drive takes 3 to 32. A minimum of 0 sets no lower bound here and is
    // shown as 1 in the message.
    if ((per.min && n < per.min) || n > max)
      return refuse(fault, kQdxStatWrongRaidLevel,
                    who + ": " + (spans > 1 ? rule->spannedName : rule->name) + " on " + count(n, "drives") +
                        " per span, the controller allows " + std::to_string(per.min ? per.min : 1) + " to " +
                        std::to_string(max));
  }
  // Spans that each pass can still fail together: with 32 drives allowed over all spans, two spans
  // of 17 make 34 and are refused.
  if (spans > 1 && rule->spanned >= 0) {
    const DriveCounts all = countsOf(ci, static_cast<unsigned>(rule->spanned));
    if ((all.min && total < all.min) || (all.max && total > all.max))
      return refuse(fault, kQdxStatWrongRaidLevel,
                    who + ": " + rule->spannedName + " on " + count(total, "drives") + ", the controller allows " +
                        std::to_string(all.min) + " to " + std::to_string(all.max));
  }
  return true;
}

}  // namespace

// On success the fault is left untouched, so its fields mean something only after false.
[[nodiscard]] bool fwConfigWithinLimits(const SimController &c, FwLimitFault *fault) {
  const QdxCtrlInfo &ci = ctrlInfo(c);
  if (ci.maxPds && c.drives.size() > ci.maxPds)
    return refuse(fault, kQdxStatInvalidParameter,
                  count(c.drives.size(), "drives") + ", the controller holds at most " + std::to_string(ci.maxPds));
  if (c.enclosures.size() > kFwMaxEnclosures)
    return refuse(fault, kQdxStatInvalidParameter,
                  count(c.enclosures.size(), "enclosures") + ", the enclosure list holds " +
                      std::to_string(kFwMaxEnclosures));
  if (ci.maxArrays && c.arrays.size() > ci.maxArrays)
    return refuse(fault, kQdxStatCheckConfig,
                  count(c.arrays.size(), "arrays") + ", the controller allows " + std::to_string(ci.maxArrays));
  // Arrays are measured here on their own because ldWithinCounts reaches only those that a virtual
  // drive's span names.
  const unsigned maxArms = ci.maxArms ? std::min<unsigned>(ci.maxArms, kFwMaxArrayMembers) : kFwMaxArrayMembers;
  for (const SimArray &a : c.arrays)
    if (a.members.empty() || a.members.size() > maxArms)
      return refuse(fault, kQdxStatInvalidParameter,
                    "array " + std::to_string(a.ref) + ": " + count(a.members.size(), "drives") +
                        ", an array holds 1 to " + std::to_string(maxArms));
  // The fallback of 64 matches the one in highestFreeTarget, which picks ids below the same
  // figure; the two have to change together.
  const size_t maxLds = ci.maxLds ? ci.maxLds : 64;
  if (c.lds.size() > maxLds)
    return refuse(fault, kQdxStatMaxLdsConfigured,
                  count(c.lds.size(), "virtual drives") + ", the controller allows " + std::to_string(maxLds));
  // Controllers that support 256 virtual drives number them up to 255.
  const size_t targets = supports256Lds(c) ? kFwMaxLds : maxLds;
  for (const SimLd &ld : c.lds) {
    // Ids count from 0, so with 64 targets the highest is 63, and a lone virtual drive numbered 64
    // is refused although the count passes.
    if (ld.props.targetId >= targets)
      return refuse(fault, kQdxStatInvalidParameter,
                    "virtual drive " + std::to_string(ld.props.targetId) + ": target ids end at " +
                        std::to_string(targets - 1));
    if (!ldWithinCounts(c, ld, fault)) return false;
  }
  // What is counted is the spans that name the array, so a virtual drive spread over three arrays
  // uses up one place on each.
  const size_t perArray = ci.maxLdsPerArray ? ci.maxLdsPerArray : 16;
  for (const SimArray &a : c.arrays) {
    size_t n = 0;
    for (const SimLd &ld : c.lds)
      n += static_cast<size_t>(std::count_if(ld.spans.begin(), ld.spans.end(),
                                             [&](const SimSpan &s) { return s.arrayRef == a.ref; }));
    if (n > perArray)
      return refuse(fault, kQdxStatMaxLdsConfigured,
                    "array " + std::to_string(a.ref) + ": " + count(n, "virtual drives") + ", the controller allows " +
                        std::to_string(perArray) + " per array");
  }
  size_t global = 0;
  for (const SimSpare &s : c.spares) {
    // Dedicated spares stay out of the global tally but still have their array list measured
    // below.
    if (!(s.type & kQdxSpareDedicated)) ++global;
    if (s.arrays.size() > kFwMaxSpareArrays)
      return refuse(fault, kQdxStatInvalidParameter,
                    "spare " + std::to_string(s.deviceId) + ": " + count(s.arrays.size(), "arrays") +
                        ", a spare names at most " + std::to_string(kFwMaxSpareArrays));
  }
  if (ci.maxGlobalHotSpares && global > ci.maxGlobalHotSpares)
    return refuse(fault, kQdxStatMaxSpares,
                  count(global, "global hot spares") + ", the controller allows " +
                      std::to_string(ci.maxGlobalHotSpares));
  return true;
}

}  // namespace hwsim
