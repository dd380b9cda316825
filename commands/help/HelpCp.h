// The object syntax's help command: "help", "<command words> help",
// "<command words> verbose help", the general help that the front end runs
// for an empty or unreadable command line ("pleh ? "), and the version
// request. It prints a banner, then the general help, nothing more
// (version), or the help table's entries that answer every word typed.
//
// The request arrives as option items of the command: key 744 one item per
// help word typed (its code), then the form marker (746 short, 745
// detailed); key 747 the general help; key 123 the version.
#pragma once

#include <cstdint>
#include <span>

#include "cli/services/LinkedList.h"
#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ResultFunction.h"
#include "commands/help/HelpEntry.h"

class HelpCp : public RVCliRootCp {
 public:
  HelpCp() = default;

  static CommandProcessor* create(unsigned short controllerType);
  // {1}: the help command's CPID.
  static ArrayList<unsigned short>* getRegistrationIds();

  // Prints the answer to the request; 0 in every case.
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // The help table in output order: constant data, the same entries at
  // every call.
  static std::span<const HelpEntry> getHelpTable();

  // Request-word tests on lists of help-word codes.
  static bool hasAsteriskKeyword(const LinkedList<int>& words);
  static bool hasDetailedKeyword(const LinkedList<int>& words);
  // Every typed code except the asterisk stands in the entry's list.
  static bool isKeywordSubset(const LinkedList<int>& typed, std::span<const std::uint16_t> entry);

  // An entry is hidden when no processor serves its CPID (CPID 0 never
  // hides) or when it belongs to another edition.
  static bool isEntryHidden(const HelpEntry& entry);
  // A request that names exactly one visible entry is answered with the
  // detailed entry of that command: the first short marker becomes the
  // detailed one.
  static void selectDetailedForm(LinkedList<int>& request);

  // Whether a processor is registered under a CPID: by default the
  // sub-registry's answer; tests install their own.
  using CpidQuery = ResultFunction<bool(std::uint16_t cpid)>;
  static void setCpidQuery(CpidQuery query);
  static void restoreCpidQuery();
};
