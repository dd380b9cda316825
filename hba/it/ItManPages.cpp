/*
 * Hands the shared manufacturing-page code one table with the IT library's config operations, save
 * state, page limit, controller reset and firmware download.
 */
#include "hba/it/ItManPages.h"

#include "hba/it/ItDebug.h"
#include "hba/it/ItFlash.h"
#include "hba/it/ItMpi.h"
#include "hba/it/ItTransport.h"

namespace it {

hba::ManPageSave gItManPageSave;

const hba::ManPageLib &ItManPageLib() {
  static const hba::ManPageLib lib = {&ItConfigOps(), &gItManPageSave, &gMaxManPageIT, ResetControllerFunc,
                                      doFwDownload};
  return lib;
}

}  // namespace it
