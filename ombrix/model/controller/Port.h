// A drive port /cN/pN of a controller.
#ifndef OMBRIX_MODEL_CONTROLLER_PORT_H
#define OMBRIX_MODEL_CONTROLLER_PORT_H

#include "ombrix/model/unit/Object.h"

class Port : public Object {
 public:
  // The port's row of the controller's port table, with the table's header
  // when asked.
  virtual int printTableRow(bool withHeader);
  // The reports of the older syntax's info command of a port.
  virtual int showStatus();
  virtual int showModel();
  virtual int showSerial();
  virtual int showCapacity();
  virtual int showSmartData();
  virtual int showFirmware();
  // Removes (exports) the drive; skipConfirmation 1 does not ask.
  virtual int remove(int skipConfirmation);

 protected:
  Port() = default;
};

#endif
