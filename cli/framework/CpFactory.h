// The command-processor registries. The root registry (CpFactory) is keyed
// by the command id of a parsed command (the older syntax's command word,
// the object syntax's verb) and gives the processor every controller
// processor runs; under the object syntax's verbs it holds the root
// processor RVCliRootCp. The sub-registry (CpSubFactory) is keyed by the
// command-processor id (CPID) of an object-syntax command and gives the
// concrete processor for the controller's type.
//
// A slot holds creators in registration order; a lookup calls them in that
// order and the first that returns a processor wins. Registration objects
// (CpRegistration.h) fill the slots; entries are only ever appended.
//
// The slots of a registry share one list: every creator is appended to it
// with its id, and a per-id count bounds each slot. The few hundred
// creators of a run so fill a few consecutive pages of zeroed static
// storage instead of one page per id.
#pragma once

#include <cstdint>

#include "cli/services/CBFunctor.h"

class CmdObject;
class CommandProcessor;
class CpController;
class ParsedObject;

// A creator: takes a controller type (0 no controller, 7 RAID controller,
// 15 IR or IT adapter) and returns a new processor, owned by the caller,
// or null when it does not serve that type.
using CpCreator = CBFunctor1wRet<unsigned short, CommandProcessor*>;

// Ids at or above this have no slot.
inline constexpr std::uint16_t kCpRegistrySlots = 255;

namespace cpregistry {

// The creators of all slots of one registry, PerSlot at most per id.
template <std::uint8_t PerSlot>
class CreatorList {
 public:
  constexpr CreatorList() = default;

  // Appends the creator to the slot of id. An id without slot or a full
  // slot prints why and drops the creator.
  void append(std::uint16_t id, const CpCreator& creator);
  // Makes the creator the slot's only one on a list filled only through
  // here (an id without slot is ignored).
  void replace(std::uint16_t id, const CpCreator& creator);
  // Asks the slot's creators in their order; the first processor made wins.
  CommandProcessor* create(std::uint16_t id, unsigned short controllerType) const;
  std::uint8_t count(std::uint16_t id) const { return id < kCpRegistrySlots ? counts_[id] : 0; }

 private:
  struct Entry {
    std::uint16_t id = 0;
    CpCreator creator;
  };
  static constexpr std::uint32_t kCapacity = std::uint32_t{kCpRegistrySlots} * PerSlot;

  std::uint32_t used_ = 0;
  std::uint8_t counts_[kCpRegistrySlots] = {};
  Entry entries_[kCapacity];
};

}  // namespace cpregistry

class CpFactory {
 public:
  static constexpr std::uint8_t kCreatorsPerSlot = 20;

  // The process-wide root registry, empty at first use; never destroyed.
  // It lies in zeroed static storage: made at no cost, its pages are
  // touched only where creators are registered.
  static CpFactory* getInstance();

  // Appends the creator to the slot of commandId. An id without slot or a
  // full slot prints why and drops the creator.
  void registerCreator(std::uint16_t commandId, const CpCreator& creator);
  // The processor of the command's id: each creator is asked with
  // controller type 0, whatever the controller; null when none answers.
  CommandProcessor* create(CpController* controller, ParsedObject* command);

  std::uint8_t getCreatorCount(std::uint16_t commandId) const;

 private:
  constexpr CpFactory() = default;

  cpregistry::CreatorList<kCreatorsPerSlot> creators_;
};

class CpSubFactory {
 public:
  static constexpr std::uint8_t kCreatorsPerSlot = 4;

  // The process-wide sub-registry, empty at first use; never destroyed.
  static CpSubFactory* getInstance();

  void registerCreator(std::uint16_t cpid, const CpCreator& creator);
  // The processor of the command's CPID: each creator is asked with the
  // controller processor's type; null when none answers.
  CommandProcessor* create(CpController* controller, CmdObject* command);
  // True when no creator is registered under the CPID.
  bool isSlotEmpty(std::uint16_t cpid) const;
  // True when a creator is registered under the CPID.
  bool isRegistered(std::uint16_t cpid) const;

  std::uint8_t getCreatorCount(std::uint16_t cpid) const;

 private:
  constexpr CpSubFactory() = default;

  cpregistry::CreatorList<kCreatorsPerSlot> creators_;
};
