// A drive port /cN/pN of a controller.
#ifndef OMBRIX_MODEL_CONTROLLER_PORT_H
#define OMBRIX_MODEL_CONTROLLER_PORT_H

#include "ombrix/model/unit/Object.h"

class Port : public Object {
 protected:
  Port() = default;
};

#endif
