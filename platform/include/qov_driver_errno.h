#ifndef QOV_DRIVER_ERRNO_H
#define QOV_DRIVER_ERRNO_H

#include <cerrno>

// What a driver's errno says about the adapters behind a node, for every
// library's discovery alike.

// A failed request for an adapter's information that says no adapter is
// there (none has the number, or the node or instance does not take the
// request at all): only then is the number free. Any other failure (a busy
// or failing driver) leaves an adapter that merely could not be read.
inline bool qovNoAdapterThere(int err) { return err == ENODEV || err == ENXIO || err == ENOTTY; }

// A failed open of a driver node or /proc directory that says it is not
// there (or has no device behind it): any other failure leaves the host's
// adapters unknown, which is not the same as having none.
inline bool qovNoNodeThere(int err) { return err == ENOENT || err == ENODEV || err == ENXIO; }

#endif
