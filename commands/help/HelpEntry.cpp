#include "commands/help/HelpEntry.h"

#include "commands/help/ToolName.h"

void makeKeywordList(LinkedList<int>& list, std::span<const std::uint16_t> codes) {
  for (std::uint16_t code : codes) list.pushBack(code);
}

HelpEntry::HelpEntry(const LinkedList<int>& keywords, const char* text, unsigned cpid,
                     unsigned edition)
    : keywords_(keywords), text_(text), cpid_(cpid), edition_(edition) {}

void HelpEntry::print() const { printWithToolName(text_); }
