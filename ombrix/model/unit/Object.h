// The base of everything a command path can name: the shell, controllers,
// units, ports, PHYs, the battery, enclosures and their elements.
#ifndef OMBRIX_MODEL_UNIT_OBJECT_H
#define OMBRIX_MODEL_UNIT_OBJECT_H

#include <sstream>
#include <string>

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

// The name an object goes by in a command path and in its owner's tables:
// its letter and number ("c0", "u1", "p3", "e2").
inline std::string objectName(char letter, long long number) {
  std::string name(1, letter);
  name += std::to_string(number);
  return name;
}

#endif
