// The SCSI Enclosure Services device of a simulated enclosure: the
// diagnostic pages it returns (supported pages, configuration, enclosure
// status, threshold in, additional element status) and the control pages
// it takes (enclosure control, threshold out), which change the model.
#ifndef HWSIM_SES_ENCLOSURE_H
#define HWSIM_SES_ENCLOSURE_H

#include <cstdint>
#include <string>

#include "platform/hwsim/SimModel.h"

namespace hwsim {

// SES element types of the enclosure, in the order of its configuration page.
enum SesElementType : uint8_t {
  kSesDeviceSlot = 0x01,
  kSesPowerSupply = 0x02,
  kSesCooling = 0x03,
  kSesTemperature = 0x04,
  kSesAlarm = 0x06,
  kSesEsce = 0x07,
  kSesEnclosure = 0x0E,   // listed only when the enclosure has one
};

// Why the pages of the enclosure cannot be built whole (empty when they
// can): an element type listed twice or among the standard ones, more than
// 255 elements of a type or more than 255 types (their counts are bytes), or
// a page longer than its 16-bit length field tells.
std::string sesPagesFault(const SimEnclosure &e);

// A page for RECEIVE DIAGNOSTIC RESULTS; false for a page the device does not have.
[[nodiscard]] bool sesReadPage(const SimController &c, const SimEnclosure &e, uint8_t page, Bytes *out);
// A page of SEND DIAGNOSTIC; false (nothing changed) for a page or a value
// the device refuses.
[[nodiscard]] bool sesWritePage(SimSystemState &sys, SimController &c, SimEnclosure &e, const Bytes &page);

// An element reports a critical or unrecoverable condition, or the
// enclosure was shut down.
bool sesEnclosureFaulty(const SimController &c, const SimEnclosure &e);
void setSesEnclosureIdent(SimEnclosure &e, bool on);

// A change of an enclosure element from outside, as the hardware would
// show it: kind "psu" (fail, recover, off, on, acfail, acok), "fan" (fail,
// recover, off, on, speed with a speed code 1-7), "temp" (set with a
// temperature in degrees Celsius, -20 to 235), "port" (disable, enable: a
// communication port of the further types); psu, fan and temp "remove" (the
// element at `index` leaves the configuration) or "insert" (a healthy one
// is added at the end). Empty text, or why the change is refused.
std::string sesChangeElement(SimEnclosure &e, const std::string &kind, size_t index, const std::string &what,
                             long value);

}  // namespace hwsim

#endif
