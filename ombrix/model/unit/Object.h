// The base of everything a command path can name: the shell, controllers,
// units, ports, PHYs, the battery, enclosures and their elements.
#ifndef OMBRIX_MODEL_UNIT_OBJECT_H
#define OMBRIX_MODEL_UNIT_OBJECT_H

#include <sstream>

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // Runs the words that follow the object's path on a command line. Every
  // refusal and failure is thrown as QZ_Exception; the result is 0.
  virtual int processCommand(std::stringstream& rest) = 0;
};

#endif
