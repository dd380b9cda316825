#include "model/manager/ConfigRestoreOutcome.h"

#include "model/element/ReportValues.h"

using report::withStatus;

bool ConfigRestoreOutcome::partlyApplied() const {
  return configurationWritten && (hostNotTold || propertiesRead != 0 || propertiesWrite != 0 || associationsWrite != 0);
}

std::string ConfigRestoreOutcome::describe() const {
  if (!partlyApplied()) return std::string();
  std::string text = "Configuration written to the adapter";
  if (hostNotTold) {
    text += "; the host could not be told of its virtual drives; controller properties not sent";
    if (hasAssociations) text += "; flash-cache associations not sent";
    return text;
  }
  if (propertiesRead != 0)
    text += "; " + withStatus("controller properties not applied: their current copy could not be read", propertiesRead);
  else if (propertiesWrite != 0)
    text += "; " + withStatus("controller properties not applied: the controller refused them", propertiesWrite);
  if (associationsWrite != 0)
    text += "; " + withStatus("flash-cache associations not applied: the controller refused them", associationsWrite);
  return text;
}
