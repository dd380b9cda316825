#include "model/element/RaidElementFactory.h"

RaidElementFactory* RaidElementFactory::getInstance() {
  static RaidElementFactory instance;
  return &instance;
}

RaidElementFactory::RaidElementFactory() {
  for (auto& list : creators_) list = nullptr;
}

RaidElementFactory::~RaidElementFactory() {
  for (auto& list : creators_) {
    delete list;
    list = nullptr;
  }
}

int RaidElementFactory::registerCreator(std::uint32_t kind, RaidElementCreator creator) {
  if (kind >= kKindCount) return -1;
  if (creators_[kind] == nullptr) {
    creators_[kind] = new ArrayList<RaidElementCreator>(4);
    if (creators_[kind] == nullptr) return -1;
  }
  ArrayList<RaidElementCreator>* list = creators_[kind];
  const std::uint16_t before = list->getCount();
  list->add(creator);
  return list->getCount() > before ? 0 : -1;
}

RaidElement* RaidElementFactory::create(std::uint32_t kind, RaidElementData* data,
                                        Controller* controller) {
  if (kind >= kKindCount || creators_[kind] == nullptr) return nullptr;
  const ArrayList<RaidElementCreator>* list = creators_[kind];
  for (std::uint16_t i = 0; i < list->getCount(); ++i) {
    if (RaidElement* element = list->get(i)(data, controller)) return element;
  }
  return nullptr;
}
