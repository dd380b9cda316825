// A unit /cN/uN of a controller. So far the operations the command front end
// calls: the older syntax's "rebuild", "verify" and "set" commands.
#ifndef OMBRIX_MODEL_UNIT_LOGICAL_DISK_H
#define OMBRIX_MODEL_UNIT_LOGICAL_DISK_H

#include <sstream>
#include <string>

#include "ombrix/model/unit/Object.h"

class LogicalDisk : public Object {
 public:
  // The older "verify" command: "start" (or nothing) or "stop".
  virtual int runVerifyCommand(std::stringstream& words) = 0;
  // The older "rebuild" command: "pause", "resume" or a drive list.
  virtual int runRebuildCommand(std::stringstream& words) = 0;
  // The unit's ignore-ECC (overwrite-ECC) policy.
  virtual int setIgnoreEcc(bool on) = 0;
  // Writes its own progress line unless the quiet word is "quiet_no_message".
  virtual int setWriteCache(bool on, const std::string& quietWord) = 0;
  virtual int setAutoVerify(bool on) = 0;

 protected:
  LogicalDisk() = default;
};

#endif
