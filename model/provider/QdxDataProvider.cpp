#include "model/provider/QdxDataProvider.h"

#include "model/request/DpParams.h"

QdxDpErrors* QdxDpErrors::getInstance() {
  static QdxDpErrors instance;
  return &instance;
}

QdxDataProvider::QdxDataProvider() : errors_(QdxDpErrors::getInstance()) {
  addHandler(kDpTypeSmp, makeFunctor(static_cast<Handler*>(nullptr), *this, &QdxDataProvider::handleSmp));
  addHandler(kDpTypeDcmd, makeFunctor(static_cast<Handler*>(nullptr), *this, &QdxDataProvider::handleDcmd));
  addHandler(kDpTypeScsi, makeFunctor(static_cast<Handler*>(nullptr), *this, &QdxDataProvider::handleScsi));
  addHandler(kDpTypeDriver,
             makeFunctor(static_cast<Handler*>(nullptr), *this, &QdxDataProvider::handleDriver));
  addHandler(kDpTypeStp, makeFunctor(static_cast<Handler*>(nullptr), *this, &QdxDataProvider::handleStp));
}

QdxDataProvider::~QdxDataProvider() = default;

void QdxDataProvider::addHandler(std::uint16_t type, const Handler& handler) {
  if (handlerCount_ >= kMaxHandlers) return;
  handlers_[handlerCount_].type = type;
  handlers_[handlerCount_].handler = handler;
  ++handlerCount_;
}

// The last entry added for the type wins.
const QdxDataProvider::HandlerEntry* QdxDataProvider::findHandler(std::uint16_t type) const {
  for (int i = handlerCount_ - 1; i >= 0; --i)
    if (handlers_[i].type == type) return &handlers_[i];
  return nullptr;
}

int QdxDataProvider::execute(DpParams* request) {
  if (request == nullptr) return -1;
  const HandlerEntry* entry = findHandler(request->getType());
  if (entry == nullptr) return -1;
  return entry->handler(request) & 0xFFFF;
}

bool QdxDataProvider::canHandle(std::uint16_t requestType) { return findHandler(requestType) != nullptr; }
