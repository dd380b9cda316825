#include "commands/help/HelpEntry.h"

#include "commands/help/ToolName.h"

void HelpEntry::print() const { printWithToolName(text_); }
