// A drive port /cN/pN of a controller.
#ifndef OMBRIX_MODEL_CONTROLLER_PORT_H
#define OMBRIX_MODEL_CONTROLLER_PORT_H

#include "ombrix/model/unit/Object.h"

class Port : public Object {
 public:
  // The port's rows of the controller's statistics tables (withHeader
  // false) or its own reports (true); saved: 1 for the figures kept on disk.
  void showInstantStats(bool withHeader);
  void showRunningAverageStats(bool withHeader, int saved);
  void showExtendedStats(bool withHeader);
  // The port's row of the controller's I/O table with its count.
  void printIoStatRow(int count);

 protected:
  Port() = default;
};

#endif
