/*
 * Turns the recorded steps of a restore into report text. partlyApplied decides whether the
 * controller was left changed, describe writes its sentence only in that case, and stopped words
 * the failure held in stoppedBy.
 */
#include "model/manager/ConfigRestoreOutcome.h"

#include "model/element/ReportValues.h"

using report::withStatus;

bool ConfigRestoreOutcome::partlyApplied() const {
  if (configurationRefused) return propertiesPutBack != 0;
  return configurationWritten && (hostNotTold || associationsWrite != 0);
}

std::string ConfigRestoreOutcome::describe() const {
  if (!partlyApplied()) return std::string();
  if (configurationRefused)
    return withStatus("Configuration not written: the controller refused it", refusedStatus) + "; " +
           withStatus("the controller properties written before it could not be put back", propertiesPutBack);
  std::string text = "Configuration written to the adapter";
  if (hostNotTold) {
    text += "; the host could not be told of its virtual drives";
    // Associations that were not sent have no status to report, so the text ends here.
    if (hasAssociations) text += "; flash-cache associations not sent";
    return text;
  }
  if (associationsWrite != 0)
    text += "; " + withStatus("flash-cache associations not applied: the controller refused them", associationsWrite);
  return text;
}

std::string ConfigRestoreOutcome::stopped() const {
  return stoppedBy.empty() ? std::string() : withStatus(stoppedBy, stoppedStatus);
}
