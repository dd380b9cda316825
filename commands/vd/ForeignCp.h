// "/cx/fall show [all]", "/cx/fall import [preview]" and "/cx/fall del":
// the foreign configurations a controller found on its drives, with an
// optional security key that unlocks foreign drives locked by another
// controller's key. The controller reports borrow showForeignConfig for
// their foreign section: ForeignCp::create gives a ForeignCp (typed as the
// registration's creator returns it); call showForeignConfig on it with the
// running command's options and recount set. It writes into the running
// command's Response Data and needs only the current RAID manager.
#pragma once

#include <vector>

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class Adapter;
class KeyValueLookup;

class ForeignCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  // The longest security key: the escrow-key field holds 103 characters and
  // its terminating zero.
  static constexpr std::size_t kMaxKeyLength = 103;

  ForeignCp();
  ~ForeignCp() override;

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // Reads the controller's security and import capabilities, sends the
  // security key when one is given, counts the foreign configurations and
  // checks that all of them are addressed. 0 when an action may follow.
  [[nodiscard]] int prepare(KeyValueLookup& options);
  // Records status and description: a failure shows text (what failed),
  // else a description already recorded, else the controller's text of the
  // status, each with the status; text receives the description. Returns
  // status.
  int setResult(int status, std::string& text);
  int setResult(int status, const char* text);
  // The result of a change: a refusal with an error text shows that text
  // (the controller's reason), else text; with the status either way.
  int changeResult(int status, const char* text);
  [[nodiscard]] int previewImport(KeyValueLookup& options);
  [[nodiscard]] int importConfig(KeyValueLookup& options);
  [[nodiscard]] int deleteConfig(KeyValueLookup& options);
  // The summary table of the foreign configurations and locked foreign
  // drives ("all": the detailed topology and virtual-drive list). With
  // recount the count is read again first and nothing is added when there
  // is no foreign configuration. 0 or the failing step's status.
  [[nodiscard]] int showForeignConfig(KeyValueLookup& options, bool recount);
  [[nodiscard]] int showForeignConfigDetails();

 private:
  // A foreign virtual drive with protection information where the
  // controller has none: such a configuration is not imported.
  bool holdsProtectedVd(class RmCfg* snapshot);
  // Whether a foreign view lists the group, in *listed; a failed read, or a
  // "no" that rests on a drive whose record could not be read, is the
  // returned status (the group may be foreign).
  [[nodiscard]] static int isListedForeign(class DiskGroup* group, bool* listed);
  // A row under the group's number for each drive of its topology table
  // that could not be read (each named once, with its read's status); the
  // group's own unread values fail the view by its status alone.
  void nameUnreadDrives(int group, const std::vector<struct TopologyUnread>& unread);

  std::uint8_t securitySupported_ = 0;
  std::uint8_t lockKeyFailedAtBoot_ = 0;
  std::uint8_t lockKeyAssigned_ = 0;
  std::uint8_t enhancedImportSupported_ = 0;
  int foreignCount_ = 0;
  std::uint8_t allSelected_ = 0;
  std::uint8_t piSupported_ = 0;
  Adapter* adapter_ = nullptr;
};
