#include "ombrix/mgmt/besk/CmlBeskContext.h"

#include "ombrix/mgmt/besk/CmlBeskEnclosure.h"
#include "ombrix/mgmt/core/CmlTypes.h"

void CmlBeskInitContext(CmlBeskContext *ctx) {
  CmlFillBytes(ctx, 0, sizeof *ctx);
  CmlBeskForgetUnreadRecords(ctx);
}
void CmlBeskReleaseContext(CmlBeskContext *) {}
void CmlBeskInitGroupContext(CmlBeskContext *ctx) { CmlBeskInitContext(ctx); }
void CmlBeskReleaseGroupContext(CmlBeskContext *) {}
