/*
 * Reads span positions and spare flags directly from a configuration record entry attached through
 * a setter; while none is attached, the getters return -1 and leave the output unwritten.
 */
#include "data/config/SpanDataQdx.h"

#include "qdx/QdxConfig.h"

int SpanDataQdx::getStartBlock(std::uint64_t* out) {
  if (record_ == nullptr) return -1;
  *out = record_->startBlock;
  return 0;
}

int SpanDataQdx::getNumBlocks(std::uint64_t* out) {
  if (record_ == nullptr) return -1;
  *out = record_->numBlocks;
  return 0;
}

int SpareDataQdx::hasEnclosureAffinity(std::uint8_t* out) {
  if (record_ == nullptr) return -1;
  *out = (record_->spareType & kQdxSpareEnclAffinity) != 0 ? 1 : 0;
  return 0;
}

int SpareDataQdx::isRevertible(std::uint8_t* out) {
  if (record_ == nullptr) return -1;
  *out = (record_->spareType & kQdxSpareRevertible) != 0 ? 1 : 0;
  return 0;
}
