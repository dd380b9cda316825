// The parsed command of the object syntax: verb, command-processor id,
// output settings and the option bag the grammar's actions fill.
#pragma once

#include <cstdint>

#include "cli/frontend/KeyValue.h"
#include "cli/frontend/ParsedObject.h"

// Output mode values of a command (and of the run).
inline constexpr int kOutputJson = 1;
inline constexpr int kOutputText = 2;

// Object kinds the object grammar sets.
inline constexpr int kObjectKindController = 1;
inline constexpr int kObjectKindHotSpare = 6;

class CmdObject : public ParsedObject {
 public:
  // Command id 0xFFFF, no controller, not object syntax, object kind 0,
  // CPID 0, empty bag, text output, no paging.
  CmdObject();

  // The copy for one controller: everything but the controller index comes
  // from `source`; the new bag holds the source's items in the same order
  // (the items are shared, not copied).
  CmdObject(const CmdObject& source, int controllerIndex);

  CmdObject(const CmdObject&) = delete;
  CmdObject& operator=(const CmdObject&) = delete;
  ~CmdObject() override;  // frees the bag, never the items

  // A new, empty command object (not a copy).
  ParsedObject* create() const override;

  void setCommandId(std::uint16_t commandId);
  void setObjectSyntax(int flag);  // any non-zero value sets it
  void setObjectType(int kind);
  void setCpid(std::uint16_t cpid);
  void setOutputMode(int mode);
  void setPageLength(int lines);

  [[nodiscard]] int getObjectType() const;
  std::uint16_t getCpid() const;
  [[nodiscard]] int getOutputMode() const;
  [[nodiscard]] int getPageLength() const;

  // The option bag, still owned by the command object.
  OptionBag* getKeyValues();
  const OptionBag* getKeyValues() const;

 private:
  int objectType_ = 0;
  std::uint16_t cpid_ = 0;
  OptionBag bag_;
  int outputMode_ = kOutputText;
  int pageLength_ = 0;
};
