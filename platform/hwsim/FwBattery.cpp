// Battery commands (group 0x05) that are not plain kept records: the
// status and the learn cycle, which discharges and recharges the pack over
// some hours of the simulated clock.
#include "FwCore.h"
#include "qdx/QdxBattery.h"

namespace hwsim {
namespace {

void hStatus(Fw &fw) {
  if (!batteryPresent(fw.c)) return fw.fail(kQdxStatComponentAbsent);
  fw.ans.out = keptRecord(fw.c, "bbuStatus");
}

void hLearn(Fw &fw) {
  if (!batteryPresent(fw.c)) return fw.fail(kQdxStatComponentAbsent);
  QdxBbuStatus *st = recordAs<QdxBbuStatus>(fw.c, "bbuStatus");
  if (fw.c.learnStarted || (st->fwStatus & kQdxBbuLearnActive)) return fw.fail(kQdxStatWrongState);
  if (st->fwStatus & (kQdxBbuPackMissing | kQdxBbuReplacePack)) return fw.fail(kQdxStatWrongState);
  st->fwStatus |= kQdxBbuLearnActive;
  st->fwStatus &= ~(kQdxBbuLearnRequested | kQdxBbuPeriodicLearnRequired | kQdxBbuLearnFailed | kQdxBbuLearnTimeout);
  fw.c.learnStarted = fw.sys.clock.now;
  postEvent(fw.sys, fw.c, 151, evNone());
  fw.changed();
}

void hNotSupported(Fw &fw) {
  if (!batteryPresent(fw.c)) return fw.fail(kQdxStatComponentAbsent);
  fw.fail(kQdxStatNotSupportedNow);
}

const FwOpcodeRows kRows = {
    {0x05010000, hStatus},       {0x05040000, hLearn},        {0x05060100, hNotSupported},
    {0x05060200, hNotSupported}, {0x05070200, hNotSupported},
};

}  // namespace
}  // namespace hwsim
