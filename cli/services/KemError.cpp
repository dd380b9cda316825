#include "cli/services/KemError.h"

namespace {
std::int32_t lastError = 0;
}

void KemError::setLastError(std::int32_t value) { lastError = value; }

std::int32_t KemError::takeLastError() {
    std::int32_t value = lastError;
    lastError = 0;
    return value;
}
