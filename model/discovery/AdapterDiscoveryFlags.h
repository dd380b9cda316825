// The run's command tolerates an adapter whose controller reset failed
// (status 0x8135): the front end sets the verb flags from the parsed
// command, the controller-processor manager the count flag, before
// discovery; the IR/IT adapter discovery reads them.
#pragma once

extern bool downloadCommandSeen;
extern bool eraseCommandSeen;
extern bool setOrGetCommandSeen;
extern bool adapterCountCommandSeen;
