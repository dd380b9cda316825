// The background tasks of the second family's units on the simulated
// clock. A record whose progress word has bit 15 set runs a task: the
// rebuild of a member (status 0xDF), a verify (0xFB), an initialisation
// (0xF7) or, for a unit of type 32, the migration to its second half. The
// command that starts a task stamps its start with the clock; each
// catch-up sets the progress (1024 = done) from the time run against the
// time the task takes for the record's capacity, and completes the task
// when the time is up. A running task without a start (a state written
// by hand without "started") keeps the progress the state gives it until
// the controller next changes; from then on it goes on from there.
#include <algorithm>

#include "platform/hwsim/QzDriver.h"
#include "platform/hwsim/QzModel.h"
#include "platform/hwsim/SimModel.h"

namespace hwsim {

namespace {

constexpr uint16_t kRunning = 0x8000;
constexpr uint16_t kDone = 1024;
// The pace of every task: 10 MiB of the record's capacity a second, at
// least a minute.
constexpr uint64_t kSectorsPerSecond = 20480;
constexpr uint64_t kShortest = 60;

uint64_t durationOf(const QzRecord &r) { return std::max(kShortest, r.capacity / kSectorsPerSecond); }

bool failed(uint8_t status) { return status == 0 || status == 0xEF; }

// The status a redundant record has from its members once its own task is over.
uint8_t fromMembers(const QzRecord &r) {
  uint8_t s = 0xFF;
  for (const QzRecord &ch : r.children) {
    if (ch.status == 0xDF) return 0xDF;
    if (failed(ch.status)) s = 0xEF;
  }
  return s;
}

void finish(QzUnit &u, QzRecord &r) {
  r.progress = 0;
  r.stamped = false;
  switch (r.status) {
    case 0xFB:  // verify
      r.status = 0xFF;
      if (&r == &u.top)
        for (QzParity &p : u.parity)
          if (p.status == 0xFB) p.status = 0xFF;
      break;
    case 0xF7:  // initialisation
      r.status = 0xFF;
      r.initialized = true;
      break;
    case 0xDF:  // rebuild: the members rebuilt are in order
      for (QzRecord &ch : r.children)
        if (ch.status == 0xDF && ch.kind == 12) ch.status = 0xFF;
      r.status = fromMembers(r);
      break;
    default:
      break;
  }
}

// Moves the tasks of a record and the records below it to `now`; a
// rebuild that ends puts the moment it ended into *rebuilt (the latest).
[[nodiscard]] bool advance(QzUnit &u, QzRecord &r, uint32_t now, uint32_t *rebuilt) {
  bool changed = false;
  for (QzRecord &ch : r.children) changed = advance(u, ch, now, rebuilt) || changed;
  // A task without a start (a state written by hand) stays where it is.
  if (!(r.progress & kRunning) || !r.stamped) return changed;
  // A rebuild above rebuilding sub-units lasts as long as they do.
  if (r.status == 0xDF && !r.children.empty() && r.children.front().kind != 12) {
    if (fromMembers(r) == 0xDF) return changed;
    finish(u, r);
    if (!*rebuilt) *rebuilt = now;
    return true;
  }
  const uint64_t run = now > r.started ? now - r.started : 0;
  const uint64_t done = std::min<uint64_t>(kDone, run * kDone / durationOf(r));
  if (done < kDone) {
    const uint16_t p = static_cast<uint16_t>(kRunning | done);
    if (p == r.progress) return changed;
    r.progress = p;
    return true;
  }
  if (r.kind == 0x20 && r.children.size() == 2) {
    // The migration is over: the unit is its new layout.
    QzRecord next = r.children[1];
    u.top = std::move(next);
    u.capacity = std::max(u.capacity, u.destCapacity);
    u.destCapacity = 0;
    return true;
  }
  if (r.status == 0xDF)
    *rebuilt = std::max(*rebuilt, static_cast<uint32_t>(std::min<uint64_t>(now, r.started + durationOf(r))));
  finish(u, r);
  return true;
}

void stamp(QzRecord &r, uint32_t now) {
  for (QzRecord &ch : r.children) stamp(ch, now);
  // A task just started has done nothing yet; one the state gave without
  // a start keeps what it has done and goes on from there.
  if ((r.progress & kRunning) && !r.stamped) qzResumeTask(r, now);
}

}  // namespace

void qzPauseTask(QzRecord &r, uint32_t now) {
  if (!(r.progress & kRunning)) return;
  if (r.stamped) {
    const uint64_t run = now > r.started ? now - r.started : 0;
    r.progress = static_cast<uint16_t>(std::min<uint64_t>(kDone - 1, run * kDone / durationOf(r)));
  } else {
    r.progress &= 0x7FFF;
  }
  r.stamped = false;
}

void qzResumeTask(QzRecord &r, uint32_t now) {
  const uint64_t done = r.progress & 0x7FFF;
  const uint64_t back = done * durationOf(r) / kDone;
  r.progress = static_cast<uint16_t>(kRunning | done);
  r.stamped = true;
  r.started = static_cast<uint32_t>(now > back ? now - back : 0);
}

void qzStampTasks(QzController &c, uint32_t now) {
  for (QzUnit &u : c.units) stamp(u.top, now);
}

[[nodiscard]] bool qzCatchUp(SimSystemState &sys) {
  bool changed = false;
  for (QzController &c : sys.qzControllers)
    for (QzUnit &u : c.units) {
      const bool rebuilding = u.top.status == 0xDF;
      uint32_t rebuilt = 0;
      changed = advance(u, u.top, sys.clock.now, &rebuilt) || changed;
      // The unit's rebuild is over: the log has it at the moment it ended.
      if (rebuilding && u.top.status != 0xDF && rebuilt) {
        qzPostEvent(sys, c, 0x0005, 3, c.family == QzFamily::kArvo ? std::to_string(u.number) : "unit=" + std::to_string(u.number), "");
        c.events.events.back().time = rebuilt;
      }
    }
  return changed;
}

}  // namespace hwsim
