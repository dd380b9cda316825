/*
 * Hands out one process-wide notifier whatever the controller index; an installed one is held by
 * plain pointer and never deleted here, so it must outlive its installation.
 */
#include "model/controller/ExpLd.h"

AbExpLd* AbExpLd::getInstance(std::uint8_t) {
  static AbExpLd instance;
  return &instance;
}

int AbExpLd::updateOsView(Controller*, std::uint16_t, std::uint8_t) { return 0; }

namespace {

ExpLd*& installedNotifier() {
  static ExpLd* notifier = nullptr;
  return notifier;
}

}  // namespace

ExpLd* osViewNotifier(std::uint8_t controllerIndex) {
  ExpLd* installed = installedNotifier();
  return installed != nullptr ? installed : AbExpLd::getInstance(controllerIndex);
}

void installOsViewNotifier(ExpLd* notifier) { installedNotifier() = notifier; }
