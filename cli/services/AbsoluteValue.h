// Absolute value of a 32-bit signed integer.
#ifndef QOV_CLI_SERVICES_ABSOLUTEVALUE_H
#define QOV_CLI_SERVICES_ABSOLUTEVALUE_H

// The most negative value has no positive counterpart and comes back
// unchanged (computed without signed overflow).
[[nodiscard]] inline int absoluteValue(int value) {
    return value < 0 ? static_cast<int>(0U - static_cast<unsigned>(value)) : value;
}

#endif
