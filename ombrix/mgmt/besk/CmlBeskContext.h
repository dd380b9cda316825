// The Besk back end's context: the enclosure table, one record of 736
// bytes for every enclosure position 0..15 of every controller id 0..15
// (controller id x 16 + enclosure number), zeroed at start.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_CONTEXT_H
#define OMBRIX_MGMT_BESK_CML_BESK_CONTEXT_H

#include <cstdint>

struct CmlBeskContext {
  uint8_t enclosures[256][736];
};
static_assert(sizeof(CmlBeskContext) == 256 * 736);

void CmlBeskInitContext(CmlBeskContext *ctx);
void CmlBeskReleaseContext(CmlBeskContext *ctx);
// The same two steps for the contexts of the parameter-accessor groups.
void CmlBeskInitGroupContext(CmlBeskContext *ctx);
void CmlBeskReleaseGroupContext(CmlBeskContext *ctx);

#endif
