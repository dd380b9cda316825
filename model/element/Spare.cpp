#include "model/element/Spare.h"

#include "model/element/Array.h"
#include "cli/services/DocumentTree.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/RaidElementData.h"

Spare::Spare(SpareData* data, Controller* controller) : RaidElement(data, controller), spareData_(data) {}

Spare::~Spare() {
  // The drive outlives the snapshot the spare belongs to.
  if (drive_ != nullptr && drive_->getSpare() == this) drive_->setSpare(nullptr);
  delete arrays_;
}

RaidElement* Spare::create(RaidElementData* data, Controller* controller) {
  auto* spareData = dynamic_cast<SpareData*>(data);
  return spareData != nullptr ? new Spare(spareData, controller) : nullptr;
}

int Spare::setPhysicalDevice(PhysicalDevice* drive) {
  drive_ = drive;
  return 0;
}

int Spare::getPhysicalDevice(PhysicalDevice** out) const {
  if (drive_ == nullptr) return -1;
  *out = drive_;
  return 0;
}

int Spare::addArray(Array* array) {
  if (arrays_ == nullptr) arrays_ = new ArrayList<Array*>(4);
  if (arrays_ == nullptr) return -1;
  arrays_->add(array);
  return 0;
}

void Spare::removeArray(Array* array) {
  if (arrays_ == nullptr) return;
  for (std::uint16_t i = 0; i < arrays_->getCount(); ++i) {
    if (arrays_->get(i) == array) {
      arrays_->remove(i);
      return;
    }
  }
}

int Spare::getArrays(ArrayList<Array*>** out) const {
  if (arrays_ == nullptr) return -1;
  *out = arrays_;
  return 0;
}

int Spare::hasEnclosureAffinity(std::uint8_t* out) {
  return spareData_ != nullptr ? spareData_->hasEnclosureAffinity(out) : -1;
}

int Spare::isRevertible(std::uint8_t* out) { return spareData_ != nullptr ? spareData_->isRevertible(out) : -1; }

std::string Spare::arrayRefText() {
  std::string text;
  for (std::uint16_t i = 0; i < arrays_->getCount(); ++i) {
    if (i > 0) text += ", ";
    std::uint16_t ref = 0;
    if (arrays_->get(i)->getArrayRef(&ref) == 0) text += std::to_string(ref);
  }
  return text;
}

std::string Spare::toString() {
  std::string text = "Hotspare Information: \n";
  text += "Type: ";
  text += arrays_ != nullptr ? "Dedicated" : "Global";
  std::uint8_t affinity = 0;
  if (hasEnclosureAffinity(&affinity) == 0 && affinity == 1) text += ", with enclosure affinity";
  std::uint8_t revertible = 0;
  if (isRevertible(&revertible) == 0 && revertible == 1) text += ", is revertible";
  text += "\n";
  if (arrays_ != nullptr) {
    text += "Array #: ";
    text += arrayRefText();
  }
  text += "\n";
  return text;
}

int Spare::showSpareInfo(json::Object& out) {
  using Text = json::TrivialType_T<std::string>;
  std::uint8_t affinity = 0;
  std::uint8_t revertible = 0;
  const bool hasAffinity = hasEnclosureAffinity(&affinity) == 0 && affinity == 1;
  const bool isRevert = isRevertible(&revertible) == 0 && revertible == 1;
  out["Type"] = Text(arrays_ != nullptr ? "Dedicated Hot Spare" : "Global Hot Spare");
  out["Enclosure Affinity"] = Text(hasAffinity ? "Yes" : "No");
  out["Revertible"] = Text(isRevert ? "Yes" : "No");
  if (arrays_ != nullptr) out["Dedicated Array(s)"] = Text(arrayRefText());
  return 0;
}
