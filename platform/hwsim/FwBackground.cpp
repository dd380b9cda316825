// Background operations on the simulated clock: every running operation
// moves at the speed its rate property gives; when the clock passes the
// moment one finishes, the firmware's completion takes effect then, with
// its events stamped with that moment.
#include <algorithm>
#include <limits>

#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/MpiModel.h"
#include "platform/hwsim/QzModel.h"
#include "qdx/QdxBattery.h"
#include "qdx/QdxSchedules.h"

namespace hwsim {
namespace {

constexpr uint32_t kLearnSeconds = 4 * 3600;
constexpr uint32_t kNever = std::numeric_limits<uint32_t>::max();

uint32_t finishTime(const SimOp &op, uint64_t speed) {
  if (!op.active || op.paused) return kNever;
  uint64_t left = op.total > op.done ? op.total - op.done : 0;
  uint64_t t = op.lastTick + left / speed + (left % speed != 0);
  return t > kNever - 1 ? kNever - 1 : static_cast<uint32_t>(t);
}

void advance(SimOp &op, uint64_t speed, uint32_t to) {
  if (!op.active || to <= op.lastTick) return;
  if (!op.paused) {
    uint64_t step = static_cast<uint64_t>(to - op.lastTick) * speed;
    op.done = op.done >= op.total || step >= op.total - op.done ? op.total : op.done + step;
  }
  op.lastTick = to;
}

// The speeds are looked up for running operations only: the catch-up of a
// long clock advance comes here for every completion.
void advanceAll(SimController &c, uint32_t to) {
  for (SimDrive &d : c.drives)
    for (unsigned i = 0; i < kPdOpCount; ++i)
      if (d.ops[i].active) advance(d.ops[i], pdOpSpeed(c, i), to);
  for (SimLd &l : c.lds)
    for (unsigned i = 0; i < kLdOpCount; ++i)
      if (l.ops[i].active) advance(l.ops[i], ldOpSpeed(c, l, i), to);
}

// When nothing is left to complete, `when` is past every moment of the
// 32-bit clock: even at its last second the catch-up then ends. A due
// completion is never later than the clock, so it fits the clock's type.
constexpr uint64_t kNothingDue = uint64_t{kNever} + 1;

struct Next {
  uint64_t when = kNothingDue;
  int drive = -1, ld = -1;
  unsigned op = 0;
  bool learn = false;
};

Next nextCompletion(const SimController &c) {
  // Operations that are not running or are paused finish never (kNever).
  Next n;
  for (size_t k = 0; k < c.drives.size(); ++k)
    for (unsigned i = 0; i < kPdOpCount; ++i) {
      if (!c.drives[k].ops[i].active) continue;
      uint32_t t = finishTime(c.drives[k].ops[i], pdOpSpeed(c, i));
      if (t != kNever && t < n.when) n = Next{t, static_cast<int>(k), -1, i, false};
    }
  for (size_t k = 0; k < c.lds.size(); ++k)
    for (unsigned i = 0; i < kLdOpCount; ++i) {
      if (!c.lds[k].ops[i].active) continue;
      uint32_t t = finishTime(c.lds[k].ops[i], ldOpSpeed(c, c.lds[k], i));
      if (t != kNever && t < n.when) n = Next{t, -1, static_cast<int>(k), i, false};
    }
  if (c.learnStarted) {
    // A learn cycle started near the clock's end finishes at its end.
    uint64_t end = std::min<uint64_t>(uint64_t{c.learnStarted} + kLearnSeconds, kNever - 1);
    if (end < n.when) n = Next{end, -1, -1, 0, true};
  }
  return n;
}

void completeDriveOp(SimSystemState &sys, SimController &c, SimDrive &d, unsigned op) {
  uint16_t peer = d.ops[op].peer;
  stopOp(d.ops[op]);
  switch (op) {
    case kPdOpRebuild: {
      setPdState(sys, c, d, kQdxPdOnline);
      postEvent(sys, c, 100, evPd(c, d));
      if (SimArray *a = arrayOfDrive(c, d.deviceId))
        for (SimLd *l : ldsOnArray(c, a->ref)) postEvent(sys, c, 99, evLd(l->props.targetId));
      refreshLds(sys, c);
      break;
    }
    case kPdOpPatrol: {
      QdxPrStatus *st = recordAs<QdxPrStatus>(c, "prStatus");
      ++st->numPdsDone;
      bool more = false;
      for (const SimDrive &x : c.drives) more = more || x.ops[kPdOpPatrol].active;
      if (!more) {
        st->state = 0;
        ++st->numIterations;
        c.prStarted = 0;
        c.prPaused = false;
        postEvent(sys, c, 35, evNone());
      }
      break;
    }
    case kPdOpClear:
      d.disk.blocks.clear();
      postEvent(sys, c, 86, evPd(c, d));
      break;
    case kPdOpErase:
      d.disk.blocks.clear();
      postEvent(sys, c, 424, evPd(c, d));
      break;
    case kPdOpCopyback: {
      SimDrive *src = findDrive(c, peer);
      size_t row = 0;
      SimArray *a = src ? arrayOfDrive(c, src->deviceId, &row) : nullptr;
      if (!a) {
        setPdState(sys, c, d, kQdxPdUnconfiguredGood);
        break;
      }
      a->members[row] = d.deviceId;
      d.disk = src->disk;
      setPdState(sys, c, d, kQdxPdOnline);
      setPdState(sys, c, *src, kQdxPdUnconfiguredGood);
      postEvent(sys, c, 278, evPdPd(c, d, *src));
      refreshLds(sys, c);
      break;
    }
    default:
      break;
  }
}

void completeLdOp(SimSystemState &sys, SimController &c, SimLd &l, unsigned op) {
  stopOp(l.ops[op]);
  uint8_t t = l.props.targetId;
  switch (op) {
    case kLdOpCc: {
      l.params.isConsistent = 1;
      postEvent(sys, c, 58, evLd(t));
      // A check the schedule started counts towards its run.
      Bytes &status = keptRecord(c, "ccStatus");
      if (status[4] == 2) {
        ++status[5];
        bool more = false;
        for (const SimLd &x : c.lds) more = more || x.ops[kLdOpCc].active;
        if (!more) {
          status[4] = 0;
          uint32_t iterations = 0;
          std::memcpy(&iterations, status.data(), 4);
          ++iterations;
          std::memcpy(status.data(), &iterations, 4);
        }
      }
      break;
    }
    case kLdOpBgi:
      l.params.isConsistent = 1;
      postEvent(sys, c, 48, evLd(t));
      break;
    case kLdOpInit:
      l.params.isConsistent = 1;
      l.params.initState = 0;
      postEvent(sys, c, 72, evLd(t));
      break;
    case kLdOpRecon: {
      const QdxVdReconRecord r = l.recon;
      l.params.primaryRaidLevel = r.newRaidLevel;
      l.params.raidLevelQualifier = (r.newRaidLevel == 5 || r.newRaidLevel == 6) ? 3 : 0;
      if (!l.spans.empty())
        if (SimArray *a = findArray(c, l.spans[0].arrayRef))
          l.params.drivesPerSpan = static_cast<uint8_t>(a->members.size());
      if (r.mode == 2)
        for (uint8_t i = 0; i < r.driveCount && i < 32; ++i)
          if (SimDrive *d = findDrive(c, r.drives[i].deviceId)) setPdState(sys, c, *d, kQdxPdUnconfiguredGood);
      std::memset(&l.recon, 0, sizeof l.recon);
      postEvent(sys, c, 74, evLd(t));
      refreshLds(sys, c);
      break;
    }
    case kLdOpErase:
      l.disk.blocks.clear();
      postEvent(sys, c, 429, evLd(t));
      break;
    default:
      break;
  }
}

void completeLearn(SimSystemState &sys, SimController &c) {
  c.learnStarted = 0;
  QdxBbuStatus *st = recordAs<QdxBbuStatus>(c, "bbuStatus");
  st->fwStatus &= ~(kQdxBbuLearnActive | (1u << 4));  // no longer discharging
  QdxBbuProperties *p = recordAs<QdxBbuProperties>(c, "bbuProperties");
  if (p->autoLearnPeriod) p->nextLearnTime = ctrlNow(sys, c) + p->autoLearnPeriod;
  postEvent(sys, c, 153, evNone());
}

// ---- schedules ----
// Patrol read in automatic mode and the consistency-check schedule start
// by themselves when the controller's clock passes their next start time
// (seconds since 2000 in the controller's time); the next start is then
// moved on by the delay. A continuous schedule (no delay) starts again an
// hour after the last start.

constexpr uint32_t kContinuousRestart = 3600;

struct Schedule {
  uint8_t *mode;
  uint32_t *start;
  uint32_t *delay;
};

Schedule prSchedule(SimController &c) {
  if (supports256Lds(c)) {
    auto *p = recordAs<QdxPrPropertiesCompact>(c, "prPropertiesCompact");
    return {&p->mode, &p->nextStartTime, &p->execDelay};
  }
  auto *p = recordAs<QdxPrProperties>(c, "prProperties");
  return {&p->mode, &p->nextStartTime, &p->execDelay};
}

Schedule ccSchedule(SimController &c) {
  if (supports256Lds(c)) {
    auto *p = recordAs<QdxCcScheduleCompact>(c, "ccScheduleCompact");
    return {&p->mode, &p->startTime, &p->execDelay};
  }
  auto *p = recordAs<QdxCcSchedule>(c, "ccSchedule");
  return {&p->mode, &p->startTime, &p->execDelay};
}

bool ccExcluded(SimController &c, uint8_t target) {
  if (supports256Lds(c)) {
    const auto *p = recordAs<QdxCcScheduleCompact>(c, "ccScheduleCompact");
    return (p->excludedMap[target / 8] >> (target % 8)) & 1;
  }
  const auto *p = recordAs<QdxCcSchedule>(c, "ccSchedule");
  for (uint8_t i = 0; i < p->excludedCount && i < 64; ++i)
    if (p->excludedLds[i] == target) return true;
  return false;
}

// The simulated-clock moment a schedule is due, kNever when it is not.
uint32_t dueAt(const SimSystemState &sys, const SimController &c, const Schedule &s, bool active) {
  if (*s.start == 0) return kNever;
  if (active) return kNever;
  const int64_t at = static_cast<int64_t>(*s.start) - static_cast<int64_t>(ctrlNow(sys, c) - sys.clock.now);
  // A start missed before the controller came up happens at power-on.
  if (at < static_cast<int64_t>(sys.clock.powerOn)) return sys.clock.powerOn;
  return at >= kNever ? kNever - 1 : static_cast<uint32_t>(at);
}

// The next start; a schedule whose next start would pass the end of the
// controller's time has none.
void moveOn(Schedule &s) {
  const uint32_t step = *s.delay == 0xFFFFFFFF || *s.delay == 0 ? kContinuousRestart : *s.delay;
  const uint64_t next = uint64_t{*s.start} + step;
  *s.start = next > std::numeric_limits<uint32_t>::max() ? 0 : static_cast<uint32_t>(next);
}

void startScheduledCc(SimSystemState &sys, SimController &c) {
  Bytes &status = keptRecord(c, "ccStatus");
  bool started = false;
  for (SimLd &l : c.lds) {
    if (ccExcluded(c, l.props.targetId) || l.ops[kLdOpCc].active) continue;
    if (l.params.state != kQdxLdOptimal || !redundantLevel(l.params.primaryRaidLevel)) continue;
    startOp(l.ops[kLdOpCc], ldSpanBlocks(l), sys.clock.now);
    postEvent(sys, c, 57, evLd(l.props.targetId));
    started = true;
  }
  status[4] = started ? 2 : 0;
  status[5] = 0;
}

}  // namespace

[[nodiscard]] bool fwCatchUp(SimSystemState &sys) {
  bool changed = false;
  const uint32_t now = sys.clock.now;
  for (SimController &c : sys.controllers) {
    for (;;) {
      Next n = nextCompletion(c);
      Schedule pr = prSchedule(c), cc = ccSchedule(c);
      const uint32_t prDue = *pr.mode == 0 ? dueAt(sys, c, pr, c.prStarted != 0) : kNever;
      const uint32_t ccDue = *cc.mode != 0 ? dueAt(sys, c, cc, keptRecord(c, "ccStatus")[4] == 2) : kNever;
      const uint32_t due = std::min(prDue, ccDue);
      if (due != kNever && due <= now && due <= n.when) {
        // The start happens at its own moment, like a completion.
        advanceAll(c, due);
        sys.clock.now = due;
        if (prDue == due) {
          // A start the controller refuses (disabled, running, no drive)
          // is skipped as the firmware skips it, and posts its own event
          // where it has one: the schedule moves on either way.
          (void)fwStartPatrolRead(sys, c);
          moveOn(pr);
        } else {
          startScheduledCc(sys, c);
          moveOn(cc);
        }
        sys.clock.now = now;
        changed = true;
        continue;
      }
      if (n.when > now) break;
      advanceAll(c, n.when);
      // The completion happens at its own moment: state changes and events
      // it causes carry that time.
      sys.clock.now = n.when;
      if (n.learn) completeLearn(sys, c);
      else if (n.drive >= 0) completeDriveOp(sys, c, c.drives[static_cast<size_t>(n.drive)], n.op);
      else completeLdOp(sys, c, c.lds[static_cast<size_t>(n.ld)], n.op);
      sys.clock.now = now;
      changed = true;
    }
    advanceAll(c, now);
  }
  if (mpiCatchUp(sys)) changed = true;
  if (qzCatchUp(sys)) changed = true;
  return changed;
}

}  // namespace hwsim
