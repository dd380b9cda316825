#include "platform/hwsim/MpiFirmwareParts.h"

#include "mpi2/Mpi2Messages.h"

namespace hwsim {

namespace {
void notYet(MpiCall &c) {
  c.reply(20);
  c.iocStatus(kMpi2IocStatusInvalidFunction);
}
}  // namespace

void mpiScsiIo(MpiCall &c) { notYet(c); }
void mpiSmpPassthrough(MpiCall &c) { notYet(c); }
void mpiSataPassthrough(MpiCall &c) { notYet(c); }
void mpiSep(MpiCall &c) { notYet(c); }
void mpiTaskManagement(MpiCall &c) { notYet(c); }

}  // namespace hwsim
