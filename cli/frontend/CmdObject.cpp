/*
 * Holds the parsed command's settings behind plain setters and getters, and builds the
 * per-controller copy that keeps them all but takes its own controller index.
 */
#include "cli/frontend/CmdObject.h"

#include <new>

CmdObject::CmdObject() : ParsedObject(0xFFFF, kNoController) {}

// The index is cut to 8 bits, so callers check the range first: 300 would become 44.
CmdObject::CmdObject(const CmdObject& source, int controllerIndex)
    : ParsedObject(source.commandId_, static_cast<std::uint8_t>(controllerIndex)),
      objectType_(source.objectType_),
      cpid_(source.cpid_),
      bag_(source.bag_),
      outputMode_(source.outputMode_),
      pageLength_(source.pageLength_) {
  // A base-class member cannot stand in this constructor's initialiser list, so it is assigned
  // here.
  objectSyntax_ = source.objectSyntax_;
}

CmdObject::~CmdObject() = default;

// Null when memory runs out; otherwise the caller owns the object.
ParsedObject* CmdObject::create() const { return new (std::nothrow) CmdObject(); }

void CmdObject::setCommandId(std::uint16_t commandId) { commandId_ = commandId; }

void CmdObject::setObjectSyntax(int flag) { objectSyntax_ = flag != 0; }

void CmdObject::setObjectType(int kind) { objectType_ = kind; }

void CmdObject::setCpid(std::uint16_t cpid) { cpid_ = cpid; }

void CmdObject::setOutputMode(int mode) { outputMode_ = mode; }

void CmdObject::setPageLength(int lines) { pageLength_ = lines; }

int CmdObject::getObjectType() const { return objectType_; }

std::uint16_t CmdObject::getCpid() const { return cpid_; }

int CmdObject::getOutputMode() const { return outputMode_; }

int CmdObject::getPageLength() const { return pageLength_; }

OptionBag* CmdObject::getKeyValues() { return &bag_; }

const OptionBag* CmdObject::getKeyValues() const { return &bag_; }
