// The battery backup unit /cN/bbu of a controller.
#ifndef OMBRIX_MODEL_CONTROLLER_BBU_H
#define OMBRIX_MODEL_CONTROLLER_BBU_H

#include <string>

#include "ombrix/model/unit/Object.h"

class BBU : public Object {
 public:
  // With cached true the flag read before; with false a fresh read.
  bool isModulePresent(bool cached);
  // "On", "Off" or "-".
  std::string getOnlineState();
  // "Yes", "No", "Unknown" or "-".
  std::string getReady();

 protected:
  BBU() = default;
};

#endif
