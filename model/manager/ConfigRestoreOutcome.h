// What a restore from a saved-configuration file made of the controller.
// The controller's current properties are read and the saved ones written
// before the configuration record, so that a failure up to the record's
// write leaves nothing changed: a refused record has the properties put
// back from the copy read first. The host is told of the new virtual
// drives after the record, and the flash-cache associations, which name
// those drives, go last; a failure after the record leaves a restored
// configuration with the settings that were not applied. The reports name
// what was not read, refused or left.
#pragma once

#include <string>

struct ConfigRestoreOutcome {
  // What ended the restore before the configuration record was sent, with
  // that request's status: a read ("the drive list could not be read") or
  // the refused properties. Empty when the file, a missing drive or the
  // record's own refusal ended it.
  std::string stoppedBy;
  int stoppedStatus = 0;
  // The controller refused the configuration record with refusedStatus
  // (also the result); the properties written before it were then put
  // back, or propertiesPutBack is the status of the put-back that failed.
  bool configurationRefused = false;
  int refusedStatus = 0;
  int propertiesPutBack = 0;
  // The configuration record was taken by the controller.
  bool configurationWritten = false;
  // The host could not be told of the restored virtual drives; the
  // associations were then not sent.
  bool hostNotTold = false;
  // The file holds flash-cache associations, and their write's status.
  bool hasAssociations = false;
  int associationsWrite = 0;

  // Whether something was changed on the controller and a later step
  // failed: the configuration written, or the properties left written.
  bool partlyApplied() const;
  // "Configuration written to the adapter; ..." naming each step after the
  // record that failed or was not sent, with its status, or the properties
  // that could not be put back; empty unless partlyApplied.
  std::string describe() const;
  // What stopped the restore before anything stayed changed, with its
  // status ("the drive list could not be read (status 0x3)"); empty when
  // stoppedBy is.
  std::string stopped() const;
};
