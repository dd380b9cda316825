#include "cli/services/CBFunctor.h"

#include <cstdint>
#include <cstring>

CBFunctorCore::CBFunctorCore(const void* object, PlainFunction function, const void* memberFunction,
                             std::size_t size)
    : object_(const_cast<void*>(object)) {
    std::memset(callee_, 0, sizeof(callee_));
    if (object_ != nullptr) {
        if (memberFunction != nullptr)
            std::memcpy(callee_, memberFunction, size < sizeof(callee_) ? size : sizeof(callee_));
    } else {
        std::memcpy(callee_, &function, sizeof(function));
    }
}

CBFunctorCore::PlainFunction CBFunctorCore::getFunction() const {
    PlainFunction f;
    std::memcpy(&f, callee_, sizeof(f));
    return f;
}

bool isSameFunctor(const CBFunctorCore& a, const CBFunctorCore& b) {
    if (a.object_ != nullptr)
        return b.object_ == a.object_ && std::memcmp(a.callee_, b.callee_, sizeof(a.callee_)) == 0;
    return b.object_ == nullptr && a.getFunction() == b.getFunction();
}

bool operator<(const CBFunctorCore& a, const CBFunctorCore& b) {
    if (a.object_ == nullptr || b.object_ == nullptr) {
        if (a.object_ != nullptr)
            return false;
        if (b.object_ != nullptr)
            return true;
        return reinterpret_cast<std::uintptr_t>(a.getFunction()) <
               reinterpret_cast<std::uintptr_t>(b.getFunction());
    }
    if (a.object_ != b.object_)
        return reinterpret_cast<std::uintptr_t>(a.object_) <
               reinterpret_cast<std::uintptr_t>(b.object_);
    return std::memcmp(a.callee_, b.callee_, sizeof(a.callee_)) < 0;
}
