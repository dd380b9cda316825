#include "model/request/DpParams.h"

#include "model/request/QdxFrame.h"

DpParams::~DpParams() = default;

QdxDpParams::QdxDpParams(void* data, std::uint32_t frameCommand)
    : DpParams(data), frameCommand_(frameCommand), frame_(new QdxFrame()) {}

QdxDpParams::~QdxDpParams() { delete frame_; }
