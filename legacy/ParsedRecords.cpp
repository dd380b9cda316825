#include "legacy/ParsedRecords.h"

namespace {

int& firstEventLogClone() {
  static int first = 1;
  return first;
}

void deleteSpan(ArrayList<PdIdListObject*>* span) {
  if (span == nullptr) return;
  for (std::uint32_t i = 0; i < span->getCount(); ++i) delete span->get(static_cast<std::uint16_t>(i));
  delete span;
}

}  // namespace

ParsedObject* AdpEventLogPo::create() const {
  auto* clone = new (std::nothrow) AdpEventLogPo(*this);
  if (clone == nullptr) return nullptr;
  clone->appendToFile = firstEventLogClone() != 0 ? 0 : 1;
  firstEventLogClone() = 0;
  return clone;
}

void resetEventLogCloneFlag() { firstEventLogClone() = 1; }

SpanList::SpanList(const SpanList& other) {
  if (other.spans_ == nullptr) return;
  for (std::uint32_t i = 0; i < other.spans_->getCount(); ++i) {
    const ArrayList<PdIdListObject*>* source = other.spans_->get(static_cast<std::uint16_t>(i));
    auto* span = new (std::nothrow) ArrayList<PdIdListObject*>(4);
    if (span == nullptr) continue;
    for (std::uint32_t d = 0; source != nullptr && d < source->getCount(); ++d) {
      const PdIdListObject* drive = source->get(static_cast<std::uint16_t>(d));
      if (drive == nullptr) continue;
      auto* copy = new (std::nothrow) PdIdListObject(*drive);
      if (copy != nullptr) span->add(copy);
    }
    add(span);
  }
}

SpanList::~SpanList() {
  if (spans_ == nullptr) return;
  for (std::uint32_t i = 0; i < spans_->getCount(); ++i) deleteSpan(spans_->get(static_cast<std::uint16_t>(i)));
  delete spans_;
}

void SpanList::add(ArrayList<PdIdListObject*>* span) {
  if (span == nullptr) return;
  if (spans_ == nullptr) spans_ = new (std::nothrow) ArrayList<ArrayList<PdIdListObject*>*>(4);
  if (spans_ == nullptr) {
    deleteSpan(span);
    return;
  }
  const std::uint16_t before = spans_->getCount();
  spans_->add(span);
  if (spans_->getCount() == before) deleteSpan(span);
}
