/*
 * The mark of a result that must be looked at, for the platform's C
 * interfaces: [[nodiscard]] where C++ includes them (a status is then
 * dropped only through a (void) cast), nothing for C.
 */
#ifndef QOV_NODISCARD_H
#define QOV_NODISCARD_H

#ifdef __cplusplus
#define QOV_NODISCARD [[nodiscard]]
#else
#define QOV_NODISCARD
#endif

#endif
