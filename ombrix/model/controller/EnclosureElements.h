// The elements of an enclosure that a path names: slots, fans, temperature
// sensors, power supplies, alarms and doors.
#ifndef OMBRIX_MODEL_CONTROLLER_ENCLOSURE_ELEMENTS_H
#define OMBRIX_MODEL_CONTROLLER_ENCLOSURE_ELEMENTS_H

#include "ombrix/model/unit/Object.h"

class Slot : public Object {
 protected:
  Slot() = default;
};

class Fan : public Object {
 protected:
  Fan() = default;
};

class TempSensor : public Object {
 protected:
  TempSensor() = default;
};

class PowerSupply : public Object {
 protected:
  PowerSupply() = default;
};

class Alarm : public Object {
 protected:
  Alarm() = default;
};

class Door : public Object {
 protected:
  Door() = default;
};

#endif
