// What the cache configuration processors share: the keyword ids they read,
// strict readers of the numbers typed on the command line, the exit status
// of a command whose report they print themselves, and saturating sizes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "cli/services/ArrayList.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"

class ArraySpaceInfo;

// Deletes every segment of the list and then the list; a null list is
// allowed. Answers 0.
int freeSpaceInfoList(ArrayList<ArraySpaceInfo*>* list);

namespace cachecmd {

// Keyword ids of the option bag and of the verbs.
enum Key : int {
  kKeyShow = TOKEN_SHOW,
  kKeySize = TOKEN_SIZE,
  kKeyExpandArray = TOKEN_EXPANDARRAY,
  kKeyVd = TOKEN_OBJ_VD,
  kKeyDg = TOKEN_OBJ_DG,
  kKeyForce = TOKEN_FORCE,
  kKeySecurity = TOKEN_SECURITY,
  kKeyHidden = TOKEN_HIDE,
  kKeyTransport = TOKEN_TRANSPORT,
  kKeyExclusiveSpares = TOKEN_EXCLUSIVE_DHSP,
  kKeySharedSpares = TOKEN_SHARED_DHSP,
  kKeySource = TOKEN_SOURCE_PATH,
  kKeyStats = TOKEN_STATS,
  kKeyStatsParam = TOKEN_STATS_PARAM,
  kKeyInterval = TOKEN_INTERVAL,
  kKeyAll = TOKEN_ALL,
  kKeyInternal = TOKEN_MUXINTERNAL,
  kKeyCsv = TOKEN_CSV,
  kValueOn = TOKEN_ON,
  kValueOff = TOKEN_OFF,
  kAll = TOKEN_OBJ_ALL,
};

enum Verb : int {
  kVerbShow = TOKEN_SHOW,
  kVerbAdd = TOKEN_ADD,
  kVerbDel = TOKEN_DEL,
  kVerbSet = TOKEN_SET,
  kVerbDelete = TOKEN_DELETE,
  kVerbSplit = TOKEN_SPLIT,
};

inline bool has(const KeyValueLookup& options, int key) { return options.getKeyCount(key) > 0; }

// The n-th value of the key as a typed number of at most max (the one
// reading of every number typed, KeyValue::readNumber); false when absent
// or when it is no such number.
bool numberValue(const KeyValueLookup& options, int key, int n, std::uint64_t max, std::uint64_t* out);

// The n-th value as the integer text it holds, for the rows that show
// what was typed (-1 when it is no number of int); 0 when absent.
[[nodiscard]] int typedValue(const KeyValueLookup& options, int key, int n);

// The first value of the key is the "all" marker of an object path.
bool firstIsAll(const KeyValueLookup& options, int key);

// Sizes in blocks: sums and differences stop at the ends of the range
// instead of wrapping.
inline std::uint64_t addSat(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}
inline std::uint64_t subSat(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }
inline std::uint64_t mulSat(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b ? std::numeric_limits<std::uint64_t>::max()
                                                                      : a * b;
}
// a * p / 100 without overflow for p up to 100.
inline std::uint64_t hundredths(std::uint64_t a, std::uint64_t p) { return a / 100 * p + a % 100 * p / 100; }

// The virtual-drive count of the configuration could not be read.
inline constexpr const char* kVdCountUnread = "Failed to get the VD count";
// The controller, its drives or its configuration could not be read again.
inline constexpr const char* kConfigUnread = "Failed to read the controller's configuration";

// The exit status of a command whose report says `reported` (0 Success)
// when the processor's own result is `result`: a report of a failure
// never ends with 0.
inline int exitStatusOf(int reported, int result) { return result != 0 ? result : reported; }

// A description naming several failures: each text once, in the order
// met, joined by "; ".
class NamedFailures {
 public:
  void add(const std::string& text) {
    if (std::find(texts_.begin(), texts_.end(), text) == texts_.end()) texts_.push_back(text);
  }
  [[nodiscard]] bool empty() const { return texts_.empty(); }
  [[nodiscard]] std::string joined() const {
    std::string all;
    for (const std::string& text : texts_) {
      if (!all.empty()) all += "; ";
      all += text;
    }
    return all;
  }

 private:
  std::vector<std::string> texts_;
};

// The size text of a count of blocks of the given sector size: blocks / 2
// KB for 0 and 512 bytes, else blocks * (sector size / 1024) KB.
std::string blocksText(std::uint64_t blocks, std::uint16_t sectorSize);
// The size text of a count of KB.
std::string kbText(std::uint64_t kb);

}  // namespace cachecmd
