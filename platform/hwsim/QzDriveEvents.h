// A drive of a second-family controller fails, is pulled from its port or
// is put back, and what the controller's firmware does of it.
#ifndef HWSIM_QZ_DRIVE_EVENTS_H
#define HWSIM_QZ_DRIVE_EVENTS_H

#include <cstdint>
#include <string>

#include "platform/hwsim/QzModel.h"
#include "platform/hwsim/QzUnits.h"

namespace hwsim {

enum class QzDriveChange { kFail, kPull, kInsert };

// An event of the unit in the controller's log, the unit named as the
// family's log names it (the Besk log "unit=N", the older one the number).
void qzPostUnitEvent(SimSystemState &sys, QzController &c, uint16_t code, uint8_t severity, const QzUnit &u);

// The member at `at` of unit `u` starts its rebuild onto the drive on its
// port: the member and its record rebuild (the unit too, when the record
// is a sub-unit), the task starts now, and the log has "Rebuild started".
void qzStartRebuild(SimSystemState &sys, QzController &c, QzUnit &u, const QzMemberAt &at);

// fail: the drive becomes unusable; pull: it leaves its port. Either way
// the unit holding it loses it (a redundant unit degrades and, when a hot
// spare of the drive's interface and enough capacity is there, rebuilds
// onto it on the simulated clock; a one-record unit becomes inoperable).
// insert: a pulled drive comes back; when its unit is still degraded by
// its loss it is rebuilt in its place if the auto-rebuild policy takes
// failed drives back (else the member lets it go); when its loss made the
// unit inoperable the unit works again; else it is a drive of no unit.
// Every step goes into the controller's event log. False with *why (and
// nothing changed) for a port without a drive, or a drive failed or
// pulled already, or inserted while it is there.
[[nodiscard]] bool qzDriveEvent(SimSystemState &sys, QzController &c, QzDriveChange what, uint8_t port, std::string *why);

}  // namespace hwsim

#endif
