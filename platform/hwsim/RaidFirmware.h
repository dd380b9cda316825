// The firmware of a simulated Velmaraz RAID controller: answers Qdx
// firmware commands (DCMD opcodes) from the controller's state and changes
// that state as the real firmware would. Each group of opcodes has its own
// handler file with a table of rows (FwCore.h); background operations move
// on the simulated clock (fwCatchUp).
#ifndef HWSIM_RAID_FIRMWARE_H
#define HWSIM_RAID_FIRMWARE_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hwsim/SimModel.h"

namespace hwsim {

struct FwCommand {
  uint32_t opcode = 0;
  uint8_t mbox[12] = {};
  uint32_t transferLength = 0;  // as the frame carries it
  uint32_t direction = 0;       // (flags >> 3) & 3
  Bytes in;                     // data the host sent (the SGE contents)
};

struct FwAnswer {
  uint8_t status = 0;
  Bytes out;                    // data for the host; the driver cuts it to the transfer length
  bool changed = false;         // the controller state changed
};

// Runs one firmware command on controller `index` of the system.
void fwExecute(SimSystemState &sys, size_t index, const FwCommand &cmd, FwAnswer *ans);

// Moves every background operation (rebuilds, initialisations, checks,
// patrol read, learn cycles ...) forward to the simulated clock and
// completes those that finished, with their events. True when the state
// changed.
[[nodiscard]] bool fwCatchUp(SimSystemState &sys);

// Starts patrol read on the eligible drives now; 0 or the refusal status.
[[nodiscard]] uint8_t fwStartPatrolRead(SimSystemState &sys, SimController &c);

// Completes a freshly loaded state: array sizes and span lengths left 0
// by a fixture, drive states implied by arrays and spares, enclosure
// elements, partition layouts of the fixture.
void fwNormalize(SimSystemState &sys);
// Completes an enclosure's element lists and slot controls from its counts.
void fwNormalizeEnclosure(SimEnclosure &e);

// The composed controller information (counts, time and properties filled in).
Bytes fwCtrlInfo(const SimSystemState &sys, const SimController &c);

// VPD page 0x83 (64 bytes) that a virtual drive presents to the host.
void fwLdVpd83(const SimController &c, const SimLd &ld, uint8_t out[64]);
uint64_t fwLdSizeBlocks(const SimController &c, const SimLd &ld);

// The notification key of the path that reaches a controller.
std::string fwNotifyKey(const SimController &c);

// After the state was saved: the controllers' firmware image files beside
// it (in runtimeDir) whose transaction the state does not hold open, left
// by a closed transaction or by a request that failed or was killed, are
// removed.
void fwRemoveUnnamedImageFiles(const std::string &runtimeDir, const SimSystemState &state);

// First 256 bytes of the PCI configuration space of a controller.
void fwPciConfigSpace(const SimController &c, uint8_t out[256]);

// The opcodes the firmware answers (for tests of the handler tables).
std::vector<uint32_t> fwKnownOpcodes();
// Opcodes that more than one handler file registers (should be none).
std::vector<uint32_t> fwDuplicateOpcodes();

}  // namespace hwsim

#endif
