#include "platform/hwsim/MpiFirmwareParts.h"

#include "mpi2/Mpi2Messages.h"

namespace hwsim {

namespace {
void notYet(MpiCall &c) {
  c.reply(20);
  c.iocStatus(kMpi2IocStatusInvalidFunction);
}
}  // namespace

void mpiFwDownload(MpiCall &c) { notYet(c); }
void mpiFwUpload(MpiCall &c) { notYet(c); }
void mpiToolbox(MpiCall &c) { notYet(c); }
void mpiIoUnitControl(MpiCall &c) { notYet(c); }

void mpiReset(SimSystemState &sys, SimAdapter &a) {
  (void)sys;
  for (auto &[key, copies] : a.mpi.pages) copies.current = copies.nvram;
  ++a.mpi.resetCount;
}

}  // namespace hwsim
