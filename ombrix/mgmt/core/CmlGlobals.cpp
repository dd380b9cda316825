// The library's global objects, built before main in this order: the OS
// context (it finds the controllers), the message ring, the four Besk
// contexts. The last-error record and the contexts without state need no
// construction.
#include <cstdlib>

#include "ombrix/mgmt/arvo/CmlArvo.h"
#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

CmlOsContext gCmlOs;
// Constant-initialised: usable (empty) before anything runs, also while
// the OS context above records its first errors.
constinit CmlMsgRing gCmlMsgRing;
CmlBeskContext gCmlBesk1, gCmlBesk2, gCmlBesk3, gCmlBesk4;
CmlApiContext gCmlApi;
CmlArvoContext gCmlArvo;

namespace {

void releaseBesk1() { CmlBeskReleaseContext(&gCmlBesk1); }
void releaseBesk2() { CmlBeskReleaseGroupContext(&gCmlBesk2); }
void releaseBesk3() { CmlBeskReleaseGroupContext(&gCmlBesk3); }
void releaseBesk4() { CmlBeskReleaseGroupContext(&gCmlBesk4); }

// Zero-fills the Besk contexts and registers their release, 1 to 4 (run
// in reverse order at exit).
struct BeskContexts {
  BeskContexts() {
    CmlBeskInitContext(&gCmlBesk1);
    std::atexit(releaseBesk1);
    CmlBeskInitGroupContext(&gCmlBesk2);
    std::atexit(releaseBesk2);
    CmlBeskInitGroupContext(&gCmlBesk3);
    std::atexit(releaseBesk3);
    CmlBeskInitGroupContext(&gCmlBesk4);
    std::atexit(releaseBesk4);
  }
} gBeskContexts;

}  // namespace
