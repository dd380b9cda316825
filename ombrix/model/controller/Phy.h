// A controller PHY /cN/phyN.
#ifndef OMBRIX_MODEL_CONTROLLER_PHY_H
#define OMBRIX_MODEL_CONTROLLER_PHY_H

#include "ombrix/model/unit/Object.h"

class Phy : public Object {
 protected:
  Phy() = default;
};

#endif
