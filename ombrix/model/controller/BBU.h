// The battery backup unit /cN/bbu of a controller.
#ifndef OMBRIX_MODEL_CONTROLLER_BBU_H
#define OMBRIX_MODEL_CONTROLLER_BBU_H

#include <string>

#include "ombrix/model/unit/Object.h"

class BBU : public Object {
 public:
  // The battery table of the controller's overview and "bbustatus".
  virtual void printTable();
  // The battery column of the shell's controller list.
  virtual std::string getSummaryStatus();
  // "On", "Off" or "-" when it cannot be read.
  virtual std::string getOnlineState();

 protected:
  BBU() = default;
};

#endif
