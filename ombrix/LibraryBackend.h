// The shell's back end in the program: managers built from the management
// library and the library's version text.
#ifndef OMBRIX_LIBRARY_BACKEND_H
#define OMBRIX_LIBRARY_BACKEND_H

#include "ombrix/ShellBackend.h"

class LibraryBackend : public ShellBackend {
 public:
  ControllerMgr* newControllerMgr() override;
  std::string apiVersion() override;
};

#endif
