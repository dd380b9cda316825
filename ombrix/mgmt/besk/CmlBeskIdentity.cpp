#include "ombrix/mgmt/besk/CmlBeskIdentity.h"

#include <cstring>

#include "ombrix/mgmt/besk/CmlBeskAccess.h"
#include "ombrix/mgmt/besk/CmlBeskTransport.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

[[nodiscard]] int CmlBeskGetControllerText(CmlBeskContext *ctx, CmlAddress a, uint16_t param, uint32_t size, char *out,
                             uint32_t capacity) {
  // One byte stays for the NUL behind a text that fills its parameter.
  char local[128] = {};
  if (capacity > sizeof local || size >= capacity) {
    CmlRecordApiError(kCmlApiBadArgument);
    return -1;
  }
  if (CmlBeskGetParam(ctx, cmlbesk::asController(a), local, capacity, 0x402, param, size) != 0) return -1;
  (void)CmlTrimWhitespace(local);  // fails only for null
  // The text moved to the front: zero what is left behind it.
  const size_t n = strnlen(local, capacity);
  CmlFillBytes(local + n, 0, capacity - n);
  CmlCopyBytes(out, local, capacity);
  return 0;
}
