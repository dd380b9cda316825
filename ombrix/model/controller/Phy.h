// A controller PHY /cN/phyN.
#ifndef OMBRIX_MODEL_CONTROLLER_PHY_H
#define OMBRIX_MODEL_CONTROLLER_PHY_H

#include "ombrix/model/unit/Object.h"

class Phy : public Object {
 public:
  // The PHY's table row, preceded by the table header unless noHeader is 1.
  void printRow(int noHeader);

 protected:
  Phy() = default;
};

#endif
