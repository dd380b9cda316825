// The notifier through which configuration changes tell the host that
// virtual drives appeared or vanished.
#pragma once

#include <cstdint>

class Controller;

// Change kinds of ExpLd::updateOsView.
enum OsViewChange : std::uint8_t {
  kOsViewAdded = 0,      // added, imported or restored; target id 0
  kOsViewDeleted = 1,    // the given virtual drive was deleted
  kOsViewCleared = 3,    // the whole configuration was cleared; target id 0
};

class ExpLd {
 public:
  virtual ~ExpLd() = default;
  // 0 for success; callers turn any other answer into their status -2.
  [[nodiscard]] virtual int updateOsView(Controller* controller, std::uint16_t targetId, std::uint8_t change) = 0;
};

// This host needs no notification: every operation succeeds doing nothing.
class AbExpLd : public ExpLd {
 public:
  // The one process-wide notifier, whatever the controller index.
  static AbExpLd* getInstance(std::uint8_t controllerIndex);
  [[nodiscard]] int updateOsView(Controller* controller, std::uint16_t targetId, std::uint8_t change) override;
};

// The notifier configuration changes call for a controller: AbExpLd unless
// another was installed (a test that needs a failing host view).
ExpLd* osViewNotifier(std::uint8_t controllerIndex);
// Installs a notifier for every controller; null puts AbExpLd back.
void installOsViewNotifier(ExpLd* notifier);
