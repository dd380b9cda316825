// An audible alarm of an enclosure: its state, tone and mute.
#ifndef OMBRIX_MODEL_CONTROLLER_ALARM_H
#define OMBRIX_MODEL_CONTROLLER_ALARM_H

#include <optional>
#include <sstream>
#include <string>
#include <variant>

#include "ombrix/mgmt/core/CmlTypes.h"
#include "ombrix/model/controller/ElementSupport.h"
#include "ombrix/model/unit/Object.h"

class Enclosure;

class Alarm : public Object {
 public:
  // name: prefix and number as the enclosure's discovery makes it; path:
  // the enclosure's path, '/' and the name.
  Alarm(Enclosure* enclosure, const std::string& name, int number, CmlAddress address);
  ~Alarm() override;

  int processCommand(std::stringstream& rest) override;
  // The element's row of its enclosure table, the header lines first.
  void printRow(bool withHeader) const;
  // The alarm's status code, or the failure of its read: read once, and
  // again only after a change of its state.
  const std::variant<uint32_t, element::KeptFailure>& status() const;

 protected:
  // An element of no enclosure, for stand-ins that only take commands.
  Alarm() = default;
  void showCommand(std::stringstream& words);
  void setCommand(std::stringstream& words);
  void changeState(const std::string& word, std::stringstream& words);
  std::string statusText() const;

  Enclosure* enclosure = nullptr;
  std::string name;
  std::string path;
  int number = 0;
  CmlAddress address{};

 private:
  mutable std::optional<std::variant<uint32_t, element::KeptFailure>> statusRead;
};

#endif
