#include "model/controller/ExpLd.h"

AbExpLd* AbExpLd::getInstance(std::uint8_t) {
  static AbExpLd instance;
  return &instance;
}

int AbExpLd::updateOsView(Controller*, std::uint16_t, std::uint8_t) { return 0; }
