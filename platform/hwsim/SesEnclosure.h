// The SCSI Enclosure Services device of a simulated enclosure: the
// diagnostic pages it returns (supported pages, configuration, enclosure
// status, threshold in, additional element status) and the control pages
// it takes (enclosure control, threshold out), which change the model.
#ifndef HWSIM_SES_ENCLOSURE_H
#define HWSIM_SES_ENCLOSURE_H

#include <cstdint>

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

// A page for RECEIVE DIAGNOSTIC RESULTS; false for a page the device does not have.
bool sesReadPage(const SimController &c, const SimEnclosure &e, uint8_t page, Bytes *out);
// A page of SEND DIAGNOSTIC; false (nothing changed) for a page or a value
// the device refuses.
bool sesWritePage(SimSystemState &sys, SimController &c, SimEnclosure &e, const Bytes &page);

// An element reports a critical or unrecoverable condition, or the
// enclosure was shut down.
bool sesEnclosureFaulty(const SimController &c, const SimEnclosure &e);
void setSesEnclosureIdent(SimEnclosure &e, bool on);

}  // namespace hwsim

#endif
