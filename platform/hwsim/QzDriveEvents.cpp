// What the second family's firmware does when one of its drives fails, is
// pulled from its port (or taken off it by the host's port command) or is
// put back: the unit holding the drive loses its member (a redundant unit
// degrades), a hot spare of the same interface and enough capacity takes
// the member's place and rebuilds on the simulated clock, a drive that
// comes back to the place it left is rebuilt there; the controller's event
// log records each step.
#include "platform/hwsim/QzDriveEvents.h"

#include <algorithm>

#include "platform/hwsim/QzDriver.h"
#include "platform/hwsim/QzUnits.h"
#include "platform/hwsim/SimModel.h"

namespace hwsim {

namespace {

constexpr uint8_t kSpare = 13;
constexpr uint8_t kMigrating = 0x20;
constexpr uint16_t kConnectionParam = 24;  // port table: the drive's interface

// Event codes both families share, and the Besk family's own.
constexpr uint16_t kEvDegraded = 0x0002, kEvRebuildStarted = 0x000B, kEvDriveError = 0x000A;
constexpr uint16_t kEvRemoved = 0x0019, kEvInserted = 0x001A, kEvInoperable = 0x001E, kEvOperational = 0x001F;
constexpr uint16_t kEvSpareTooSmall = 0x0032;
constexpr uint8_t kError = 1, kWarning = 2, kInfo = 3;

// The Besk controller's auto-rebuild policy (0x403/28): bit 2 lets the
// firmware rebuild onto a drive that failed out of its unit and is back.
// Hot spares take over whatever the policy says.
constexpr uint16_t kPolicyTable = 0x403, kAutoRebuildParam = 28;
constexpr uint64_t kRebuildFailedDisk = 4;

bool besk(const QzController &c) { return c.family != QzFamily::kArvo; }

// The Besk log names the object in its parameter text; the older family's
// event carries the number alone.
void post(SimSystemState &sys, QzController &c, uint16_t code, uint8_t severity, const char *what, unsigned n) {
  qzPostEvent(sys, c, code, severity, besk(c) ? std::string(what) + "=" + std::to_string(n) : std::to_string(n), "");
}

// A unit of one record on the port: a spare, single disk, CBOD or JBOD.
QzUnit *oneRecordUnit(QzController &c, uint8_t port) {
  for (QzUnit &u : c.units)
    if (u.top.children.empty() && u.top.port == port) return &u;
  return nullptr;
}

// A degraded unit whose member at `at` was lost takes a hot spare: the
// first spare in order on a drive that is there, usable, of the lost
// drive's interface and at least the member's capacity; the spare unit
// goes. A unit with spares none of which is large enough is logged.
void takeSpare(SimSystemState &sys, QzController &c, QzUnit &u, const QzMemberAt &at, const QzDrive &lost) {
  if (at.parent->status != 0xEF) return;
  const uint64_t need = at.parent->children[at.index].capacity;
  const uint64_t connection = qzStoredNumber(lost.params, 0x200, kConnectionParam);
  bool sameInterface = false;
  for (auto it = c.units.begin(); it != c.units.end(); ++it) {
    if (it->top.kind != kSpare || it->top.status != 0xFF || !it->top.children.empty()) continue;
    const QzDrive *d = qzDriveOnPort(c, it->top.port);
    if (!d || !d->present || !d->usable || qzStoredNumber(d->params, 0x200, kConnectionParam) != connection) continue;
    sameInterface = true;
    if (d->sectors < need) continue;
    const uint8_t port = it->top.port, unit = u.number;
    c.units.erase(it);
    // The erase moved the units: find the degraded one again.
    QzMemberAt again;
    QzUnit *back = qzMemberOfPort(c, lost.port, &again);
    if (back && back->number == unit) {
      again.parent->children[again.index].port = port;
      qzStartRebuild(sys, c, *back, again);
    }
    return;
  }
  if (sameInterface && besk(c)) qzPostUnitEvent(sys, c, kEvSpareTooSmall, kWarning, u);
}

bool redundant(const QzRecord &r) { return r.kind == 1 || r.kind == 2 || r.kind == 5 || r.kind == 7; }

// A record's status as the states of its members make it: an inoperable
// member makes it inoperable, else a degraded one degraded, else a
// rebuilding one rebuilding; OK otherwise.
uint8_t rolledUp(const QzRecord &r) {
  uint8_t s = 0xFF;
  for (const QzRecord &ch : r.children) {
    if (ch.status == 0) return 0;
    if (ch.status == 0xEF) s = 0xEF;
    else if (ch.status == 0xDF && s == 0xFF) s = 0xDF;
  }
  return s;
}

// The member whose loss made its record inoperable is back: nothing was
// written to the record since, so the drive is a member in order again.
// With every other member in order the record is whole; with one not in
// order and redundancy it is degraded by that one (a lost member may be
// taken over by a hot spare; a rebuild the loss cut short waits for the
// host's rebuild); with more it stays inoperable. The older family's log
// has no event for a unit that works again.
void rejoin(SimSystemState &sys, QzController &c, QzUnit &u, const QzMemberAt &at) {
  QzRecord &parent = *at.parent;
  parent.children[at.index].status = 0xFF;
  size_t notInOrder = 0, other = 0;
  for (size_t i = 0; i < parent.children.size(); ++i)
    if (parent.children[i].status != 0xFF) ++notInOrder, other = i;
  if (notInOrder > 1 || (notInOrder == 1 && !redundant(parent))) return;
  QzRecord &m = parent.children[other];
  if (notInOrder && m.status == 0xDF) m.status = 0xEF;
  parent.status = notInOrder ? 0xEF : 0xFF;
  parent.concerns = static_cast<uint8_t>(notInOrder ? other : 0);
  parent.progress = 0;
  parent.stamped = false;
  if (&parent != &u.top && u.top.status == 0) {
    u.top.status = rolledUp(u.top);
    u.top.progress = 0;
    u.top.stamped = false;
  }
  if (u.top.status == 0) return;
  if (besk(c)) qzPostUnitEvent(sys, c, kEvOperational, kInfo, u);
  if (notInOrder && m.status == 0)
    if (const QzDrive *gone = qzDriveOnPort(c, m.port)) takeSpare(sys, c, u, {&parent, other}, *gone);
}

// The record's running task, if any, is over.
void stopTask(QzRecord &r) {
  r.progress = 0;
  r.stamped = false;
}

// A unit of sub-units after one of them changed: a failed sub-unit fails
// it, a rebuild still running in one keeps it rebuilding, else a degraded
// one degrades it (a verify it ran stops). A migrating unit's halves are
// layouts, not sub-units: it keeps its task.
void rollUpSubunits(QzUnit &u) {
  QzRecord &top = u.top;
  if (top.kind == kMigrating) return;
  bool failed = false, degraded = false, rebuilding = false;
  for (const QzRecord &ch : top.children) {
    failed = failed || ch.status == 0;
    degraded = degraded || ch.status == 0xEF;
    rebuilding = rebuilding || ch.status == 0xDF;
  }
  const uint8_t s = failed                             ? 0
                    : rebuilding && top.status == 0xDF ? 0xDF
                    : degraded                         ? 0xEF
                                                       : top.status;
  if (s == top.status) return;
  top.status = s;
  stopTask(top);
}

// The drive on the port is gone from its unit, whatever took it: it
// failed, was pulled, or the host took it off its port.
void loseDrive(SimSystemState &sys, QzController &c, QzDrive &d) {
  if (QzUnit *one = oneRecordUnit(c, d.port)) {
    if (one->top.status != 0) {
      one->top.status = 0;
      stopTask(one->top);
      qzPostUnitEvent(sys, c, kEvInoperable, kError, *one);
    }
    return;
  }
  QzMemberAt at;
  QzUnit *u = qzMemberOfPort(c, d.port, &at);
  if (!u) return;
  QzRecord &parent = *at.parent, &m = parent.children[at.index];
  // A member lost already (failed, then pulled or removed) changes nothing more.
  if (m.status == 0) return;
  if (m.status != 0xFF) {
    // A member that holds no data yet (being rebuilt onto, or put in and
    // waiting for its rebuild): the record is degraded as it was before.
    m.status = 0;
    if (parent.status != 0) parent.status = 0xEF;
  } else {
    // A member in order: a redundant record that had all of them degrades
    // (a verify it ran stops); one missing a member already, still
    // initialising, or without redundancy fails.
    m.status = 0;
    parent.status = redundant(parent) && (parent.status == 0xFF || parent.status == 0xFB) ? 0xEF : 0;
    parent.concerns = static_cast<uint8_t>(at.index);
    if (&parent == &u->top)
      for (QzParity &p : u->parity)
        if (p.status == 0xFB) p.status = 0xFF;
  }
  stopTask(parent);
  if (&parent != &u->top) rollUpSubunits(*u);
  if (parent.status == 0xEF) {
    qzPostUnitEvent(sys, c, kEvDegraded, kError, *u);
    // The spare may move the units: the unit is not used after this.
    takeSpare(sys, c, *u, at, d);
  } else {
    qzPostUnitEvent(sys, c, kEvInoperable, kError, *u);
  }
}

}  // namespace

void qzPostUnitEvent(SimSystemState &sys, QzController &c, uint16_t code, uint8_t severity, const QzUnit &u) {
  post(sys, c, code, severity, "unit", u.number);
}

void qzStartRebuild(SimSystemState &sys, QzController &c, QzUnit &u, const QzMemberAt &at) {
  at.parent->children[at.index].status = 0xDF;
  at.parent->status = 0xDF;
  at.parent->progress = 0x8000;
  at.parent->stamped = false;
  at.parent->concerns = static_cast<uint8_t>(at.index);
  if (at.parent != &u.top) {
    u.top.status = 0xDF;
    u.top.progress = 0x8000;
    u.top.stamped = false;
  }
  qzStampTasks(c, sys.clock.now);
  qzPostUnitEvent(sys, c, kEvRebuildStarted, kInfo, u);
}

[[nodiscard]] bool qzDriveEvent(SimSystemState &sys, QzController &c, QzDriveChange what, uint8_t port, std::string *why) {
  QzDrive *d = qzDriveOnPort(c, port);
  if (!d) {
    *why = "no drive on port " + std::to_string(port);
    return false;
  }
  switch (what) {
    case QzDriveChange::kFail:
      if (!d->present) return *why = "the drive on port " + std::to_string(port) + " is pulled", false;
      if (!d->usable) return *why = "the drive on port " + std::to_string(port) + " has failed already", false;
      d->usable = false;
      post(sys, c, kEvDriveError, kError, "port", port);
      loseDrive(sys, c, *d);
      return true;
    case QzDriveChange::kPull:
      if (!d->present) return *why = "the drive on port " + std::to_string(port) + " is pulled already", false;
      d->present = false;
      if (besk(c)) post(sys, c, kEvRemoved, kWarning, "port", port);
      loseDrive(sys, c, *d);
      return true;
    case QzDriveChange::kInsert:
      break;
  }
  if (d->present) return *why = "the drive on port " + std::to_string(port) + " is not pulled", false;
  d->present = true;
  if (besk(c)) post(sys, c, kEvInserted, kInfo, "port", port);
  if (!d->usable) return true;
  // A unit of one record is whole again with its drive.
  if (QzUnit *one = oneRecordUnit(c, port)) {
    if (one->top.status == 0) {
      one->top.status = 0xFF;
      qzPostUnitEvent(sys, c, kEvOperational, kInfo, *one);
    }
    return true;
  }
  QzMemberAt at;
  QzUnit *u = qzMemberOfPort(c, port, &at);
  if (!u || at.parent->concerns != at.index || at.parent->children[at.index].status != 0 ||
      d->sectors < at.parent->children[at.index].capacity)
    return true;
  // Back in the place whose loss made its unit inoperable: it works again.
  if (at.parent->status == 0) {
    rejoin(sys, c, *u, at);
    return true;
  }
  // Back in the place it left, in a unit still degraded by its loss: the
  // drive is rebuilt there when the auto-rebuild policy lets the firmware
  // take a failed drive back (the older family has no policy and always
  // does). Otherwise the member lets the drive go: it is a drive of no
  // unit, which the host may rebuild the unit onto.
  if (at.parent->status != 0xEF) return true;
  if (!besk(c) || (qzStoredNumber(c.params, kPolicyTable, kAutoRebuildParam) & kRebuildFailedDisk))
    qzStartRebuild(sys, c, *u, at);
  else
    at.parent->children[at.index].port = 0xFF;
  return true;
}

}  // namespace hwsim
