// What every older-syntax command processor shares: its creator (it serves
// every controller, type 0, which each older-syntax lookup asks for), the
// opening steps of process, the base of the configuration builders and the
// element offset helper of the enclosure report.
#pragma once

#include <cstdint>
#include <new>
#include <typeinfo>

#include "cli/services/ArrayList.h"
#include "cli/framework/CommandProcessor.h"
#include "cli/framework/CpRegistration.h"
#include "cli/frontend/TokenCodes.h"
#include "legacy/ParsedRecords.h"

class Adapter;
class ArraySpaceInfo;
class CpController;
class SnapShotRaidManager;

// A processor class X derives from LegacyProcessor<X> and lists its command
// tokens in X::kCommandTokens; LegacyProcessor gives it the creator and the
// id list the registration (CpRegistration<X>) reads.
template <class X, class Base = CommandProcessor>
class LegacyProcessor : public Base {
 public:
  static CommandProcessor* create(unsigned short controllerType) {
    static ArrayList<unsigned short> accepted(1);
    static const unsigned short kTypes[] = {0};
    if (!isControllerTypeAccepted(accepted, kTypes, controllerType)) return nullptr;
    return new (std::nothrow) X;
  }
  // Run at start only: placed with the other registration code.
  [[gnu::hot]] static ArrayList<unsigned short>* getRegistrationIds() {
    auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
    if (ids == nullptr) return nullptr;
    // Registered under the front end's codes (the same in quendix).
    for (unsigned short code : X::kCommandTokens) ids->add(fromLegacyLayerCode(code));
    return ids;
  }
};

// The controller index for messages: the record's, else the controller's.
[[nodiscard]] int legacyControllerIndex(CpController* controller, ParsedObject* command);

// The opening steps of process: the record as the class's own type (message
// 0x11 with `typeName` when it is not), the RAID manager (0x30021), its
// refresh (0x30022) and the adapter (0x30023). Answers 0 with the outputs
// set, or -1 after the message. A null `adapter` skips the adapter step.
[[nodiscard]] int openLegacyCommand(CpController* controller, ParsedObject* command, bool recordOk,
                      const char* typeName, SnapShotRaidManager** manager, Adapter** adapter);

template <class R>
R* legacyRecord(ParsedObject* command) {
  return dynamic_cast<R*>(command);
}

// Base of the configuration builders.
class ConfigurationCp : public CommandProcessor {
 public:
  ConfigurationCp() = default;
  [[nodiscard]] int isFinished() override { return 1; }

  [[nodiscard]] int getSecurityOption(const CfgAddParsedObject* record, std::uint8_t* out) const;
  [[nodiscard]] int getPowerSavingLevel(const CfgAddParsedObject* record, std::uint8_t* out) const;
  [[nodiscard]] int freeSpaceInfoList(ArrayList<ArraySpaceInfo*>* list) const;

 protected:
  SnapShotRaidManager* raidManager = nullptr;
  std::uint8_t allDrivesSsd = 0;
  std::uint8_t anyDriveSsd = 0;
};

// Offset of an element's status in the enclosure status page, from an SES
// configuration page as the enclosure report stores it (behind a 16-byte
// head); 0 when the page is not one or lists no such element type within
// its length (or the offset does not fit in 16 bits). `size` bounds every
// read; element counts are summed in full.
std::uint16_t encElementStatusOffset(const std::uint8_t* record, std::size_t size, std::uint8_t elementType,
                                     std::uint8_t elementIndex);
