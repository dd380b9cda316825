// The manufacturing pages around a firmware downgrade of an IT adapter, on
// the shared save and restore with the IT library's own save state.
#ifndef HBA_IT_IT_MAN_PAGES_H
#define HBA_IT_IT_MAN_PAGES_H

#include "hba/common/MptManPages.h"

namespace it {

extern hba::ManPageSave gItManPageSave;
const hba::ManPageLib &ItManPageLib();

}  // namespace it

#endif
