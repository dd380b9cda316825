// What the shell needs of the management library: a controller manager for
// each command line (or focus check), holding the controllers and
// enclosures the library reports at that moment, and the library's version
// text. The program supplies the library's; tests supply their own.
#ifndef OMBRIX_SHELL_BACKEND_H
#define OMBRIX_SHELL_BACKEND_H

#include <string>

class ControllerMgr;

class ShellBackend {
 public:
  virtual ~ShellBackend() = default;
  // A new manager owned by the caller; null when it cannot be created.
  // Library failures while it is being built are thrown as QZ_Exception.
  virtual ControllerMgr* newControllerMgr() = 0;
  virtual std::string apiVersion() = 0;
};

#endif
