// The controller's "update" command: the image file name and the force
// word, handed to the generation's firmware update.
#include <sstream>
#include <string>

#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/model/controller/Controller.h"

namespace {

constexpr int kCommandSyntax = 32;
constexpr int kInvalidUpdate = 92;
constexpr int kInvalidUpdateWord = 95;

}  // namespace

int Controller::updateCommand(std::stringstream& words, int warning) {
  words >> std::ws;
  if (words.eof()) throwCliError(kCommandSyntax);
  std::string file;
  int force = 0;
  for (std::string word; words >> word;) {
    if (word.find("fw=") != std::string::npos) {
      file = word.substr(word.find('=') + 1);
    } else if (word == "force") {
      force = 1;
    } else if (word == "?" || word == "help") {
      theShell->getHelp()->printControllerHelp("update");
      return 0;
    } else {
      throwCliError(kInvalidUpdateWord);
    }
  }
  if (file.empty()) throwCliError(kInvalidUpdate);
  return updateFirmware(file, force, warning);
}
