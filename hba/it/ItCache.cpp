#include "hba/it/ItCache.h"

namespace it {

uint32_t UpdateCtrlCache(CABCtrl *) { return 0; }

}  // namespace it
