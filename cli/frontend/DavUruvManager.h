// The command driver of quendix: runs the one command line of a run. It has
// the line scanned and parsed (older option syntax first, object syntax
// second, the general help when neither accepts it), applies the global
// options, makes the parsed objects and hands them to the
// controller-processor manager, and writes the tool's own status blocks.
#pragma once

#include <string>

#include "cli/frontend/Token.h"

class CmdObject;

class DavUruvManager {
 public:
  // The one driver of the process, created on first use.
  static DavUruvManager* getInstance();

  virtual ~DavUruvManager();
  DavUruvManager(const DavUruvManager&) = delete;
  DavUruvManager& operator=(const DavUruvManager&) = delete;

  // Runs `line`, filling `cmd` (a new command object when null; a command
  // object the caller passes stays the caller's). Answers the run's status
  // (the manager's result, or the first failure of the run), or -1 when the
  // line cannot be run.
  [[nodiscard]] int execute(const std::string& line, CmdObject* cmd);

  // Writes one "Command Status" document ("Controller" left out for 255 or
  // when all controllers are addressed; "Description" "None" when empty)
  // through the active writer. A failure block is a failed command of the
  // run. Answers 0.
  int printStatus(int failure, const std::string& description, int controller);

  // Re-spaces the object paths of the joined line into `out`; answers 0.
  int normaliseCommandLine(const char* line, std::string& out);

  // Applies the global options found in the token list and marks them and
  // their operands consumed. Answers 0, or -1 when an option was followed by
  // an operand of the wrong kind (that option then changes nothing), or
  // kGlobalOptionRefused when a number is beyond the setting's field (the
  // line must not run; *refusal, when given, says which, for the first).
  static constexpr int kGlobalOptionRefused = -2;
  [[nodiscard]] int applyGlobalOptions(const TokenList& tokens, std::string* refusal = nullptr);

  // True when the object grammar parsed the line of the last execute.
  bool isObjectSyntax() const;

 private:
  DavUruvManager();

  bool objectSyntax_ = false;
};
