// The battery backup unit /cN/bbu of a controller.
#ifndef OMBRIX_MODEL_CONTROLLER_BBU_H
#define OMBRIX_MODEL_CONTROLLER_BBU_H

#include "ombrix/model/unit/Object.h"

class BBU : public Object {
 protected:
  BBU() = default;
};

#endif
