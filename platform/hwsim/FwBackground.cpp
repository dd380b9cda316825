// Background operations on the simulated clock: every running operation
// moves at the speed its rate property gives; when the clock passes the
// moment one finishes, the firmware's completion takes effect then, with
// its events stamped with that moment.
#include <algorithm>
#include <limits>

#include "FwCore.h"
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

void advanceAll(SimController &c, uint32_t to) {
  for (SimDrive &d : c.drives)
    for (unsigned i = 0; i < kPdOpCount; ++i) advance(d.ops[i], pdOpSpeed(c, i), to);
  for (SimLd &l : c.lds)
    for (unsigned i = 0; i < kLdOpCount; ++i) advance(l.ops[i], ldOpSpeed(c, l, i), to);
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
      uint32_t t = finishTime(c.drives[k].ops[i], pdOpSpeed(c, i));
      if (t != kNever && t < n.when) n = Next{t, static_cast<int>(k), -1, i, false};
    }
  for (size_t k = 0; k < c.lds.size(); ++k)
    for (unsigned i = 0; i < kLdOpCount; ++i) {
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
    case kLdOpCc:
      l.params.isConsistent = 1;
      postEvent(sys, c, 58, evLd(t));
      break;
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
  st->fwStatus &= ~kQdxBbuLearnActive;
  QdxBbuProperties *p = recordAs<QdxBbuProperties>(c, "bbuProperties");
  if (p->autoLearnPeriod) p->nextLearnTime = ctrlNow(sys, c) + p->autoLearnPeriod;
  postEvent(sys, c, 153, evNone());
}

}  // namespace

bool fwCatchUp(SimSystemState &sys) {
  bool changed = false;
  const uint32_t now = sys.clock.now;
  for (SimController &c : sys.controllers) {
    for (;;) {
      Next n = nextCompletion(c);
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
  return changed;
}

}  // namespace hwsim
