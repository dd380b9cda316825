// The tool's one exception type: a ready-made message, either the line of a
// CLI error code ("Error: (CLI:006) Specified unit does not exist.") or the
// management library's last-error text. Not derived from std::exception.
#ifndef OMBRIX_MODEL_UNIT_QZ_EXCEPTION_H
#define OMBRIX_MODEL_UNIT_QZ_EXCEPTION_H

#include <cstdint>
#include <string>

class QZ_Exception {
 public:
  QZ_Exception() = default;
  // The catalogue line of a CLI error code (1..175).
  explicit QZ_Exception(unsigned code);
  // A text of its own; null gives "Invalid Error Message.", an empty text
  // "An Unknown Error Occurred.".
  explicit QZ_Exception(const char* text);
  explicit QZ_Exception(const std::string& text);
  QZ_Exception(const std::string& text, const std::string& aux1, const std::string& aux2,
               uint32_t aux);
  QZ_Exception(const QZ_Exception&) = default;
  QZ_Exception& operator=(const QZ_Exception&) = default;
  virtual ~QZ_Exception() = default;

  // The message followed by one line end.
  std::string getMessage() const;
  unsigned getCode() const { return cliCode; }
  // Carried along by every copy; nothing in the tool decides by them.
  const std::string& getAuxText1() const { return auxText1; }
  const std::string& getAuxText2() const { return auxText2; }
  uint32_t getAuxValue() const { return auxValue; }

 private:
  std::string message;
  std::string auxText1;
  std::string auxText2;
  uint32_t auxValue = 0;
  unsigned cliCode = 0;
};

#endif
