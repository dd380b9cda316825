// Child objects kept by name ("u0", "p3", "slot2" ...): the lookup that
// raises the table's CLI error for an absent name, and the owner's cleanup.
#ifndef OMBRIX_MODEL_UNIT_OBJECT_TABLE_H
#define OMBRIX_MODEL_UNIT_OBJECT_TABLE_H

#include <map>
#include <string>

#include "ombrix/model/unit/QZ_Exception.h"

template <class Child>
Child* findInTable(const std::map<std::string, Child*>& table, const std::string& name,
                   unsigned missingCode) {
  auto it = table.find(name);
  if (it == table.end()) throw QZ_Exception(missingCode);
  return it->second;
}

template <class Child>
void deleteTable(std::map<std::string, Child*>& table) {
  for (auto& entry : table) delete entry.second;
  table.clear();
}

#endif
