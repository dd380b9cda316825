#include "model/controller/ControllerId.h"

ControllerId::ControllerId(std::uint32_t index) : index_(index) {}

ControllerId::~ControllerId() = default;

AbCtrlId::AbCtrlId(std::uint32_t libCtrlId, std::uint32_t index)
    : ControllerId(index), libCtrlId_(libCtrlId) {}

AbItCtrlId::AbItCtrlId(std::uint32_t libCtrlId, std::uint32_t pciBus, std::uint8_t pciDevice,
                       std::uint8_t pciFunction, std::uint32_t answered, std::uint32_t index)
    : ControllerId(index),
      libCtrlId_(libCtrlId),
      pciBus_(pciBus),
      pciDevice_(pciDevice),
      pciFunction_(pciFunction),
      answered_(answered) {}
