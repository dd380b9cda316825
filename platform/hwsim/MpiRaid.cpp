#include "platform/hwsim/MpiFirmwareParts.h"

#include "mpi2/Mpi2Messages.h"

namespace hwsim {

void mpiRaidAction(MpiCall &c) {
  c.reply(sizeof(Mpi2RaidActionReply));
  c.iocStatus(kMpi2IocStatusInvalidFunction);
}

}  // namespace hwsim
