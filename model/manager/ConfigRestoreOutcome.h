// What a restore from a saved-configuration file made of the controller:
// the configuration record goes first, the host is told of its virtual
// drives, and only then are the controller properties and the flash-cache
// associations written, so a failure after the record leaves a restored
// configuration with settings that were not applied. The reports name both.
#pragma once

#include <string>

struct ConfigRestoreOutcome {
  // The configuration record was taken by the controller.
  bool configurationWritten = false;
  // The host could not be told of the restored virtual drives; the
  // settings were then not sent.
  bool hostNotTold = false;
  // The read of the controller's current properties (whose sequence number
  // the saved ones take) and the write of the saved ones; 0 when it worked
  // or was not reached.
  int propertiesRead = 0;
  int propertiesWrite = 0;
  // The file holds flash-cache associations, and their write's status.
  bool hasAssociations = false;
  int associationsWrite = 0;

  // Whether the configuration was written but something after it failed.
  bool partlyApplied() const;
  // "Configuration written to the adapter; ..." naming each step after the
  // record that failed or was not sent, with its status; empty unless
  // partlyApplied.
  std::string describe() const;
};
