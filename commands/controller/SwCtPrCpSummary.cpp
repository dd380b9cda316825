// The controller summary of "/cx show". Its sections (controller basics,
// foreign configuration, topology, missing drives, virtual and physical
// drive lists, battery) need the drive, virtual-drive, topology, foreign
// configuration and battery reports; until those are in, the summary
// answers that it is not available rather than printing part of it.
#include "controller/SwCtPrCp.h"

int SwCtPrCp::buildSummary(CtrlCommand& run) {
  (void)run;
  return report(-1, "Un-supported command");
}
