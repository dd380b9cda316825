#include "commands/cache/CacheCommandSupport.h"

#include "model/element/ArraySpaceInfo.h"
#include "cli/services/SizeText.h"

int freeSpaceInfoList(ArrayList<ArraySpaceInfo*>* list) {
  if (list == nullptr) return 0;
  for (std::uint16_t i = 0; i < list->getCount(); ++i) delete list->get(i);
  delete list;
  return 0;
}

namespace cachecmd {

bool numberValue(const KeyValueLookup& options, int key, int n, std::uint64_t max, std::uint64_t* out) {
  const KeyValue* item = options.getKeyValue(key, n);
  return item != nullptr && item->readNumber(max, out);
}

[[nodiscard]] int typedValue(const KeyValueLookup& options, int key, int n) {
  const KeyValue* item = options.getKeyValue(key, n);
  return item != nullptr ? keyValueToInt(item) : 0;
}

bool firstIsAll(const KeyValueLookup& options, int key) {
  const KeyValue* item = options.getKeyValue(key, 0);
  return item != nullptr && item->getValueRef() == tokenCodeText(TOKEN_OBJ_ALL);
}

std::string kbText(std::uint64_t kb) {
  char buffer[kKbSizeTextSize] = {};
  formatKbSize(kb, buffer);
  return buffer;
}

std::string blocksText(std::uint64_t blocks, std::uint16_t sectorSize) {
  return kbText(blocksToKb(blocks, sectorSize));
}

}  // namespace cachecmd
