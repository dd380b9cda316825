// The elements of an enclosure that a path names: slots, fans, temperature
// sensors, power supplies, alarms and doors.
#ifndef OMBRIX_MODEL_CONTROLLER_ENCLOSURE_ELEMENTS_H
#define OMBRIX_MODEL_CONTROLLER_ENCLOSURE_ELEMENTS_H

#include "ombrix/model/controller/Alarm.h"
#include "ombrix/model/controller/Door.h"
#include "ombrix/model/controller/Fan.h"
#include "ombrix/model/controller/PowerSupply.h"
#include "ombrix/model/controller/Slot.h"
#include "ombrix/model/controller/TempSensor.h"

#endif
