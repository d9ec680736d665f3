#pragma once
// The reader's lock: once its input is open, the process gives up the file
// system, the network, new programs and other processes for good, so a file
// that takes over the DICOM library can do no more than end the reader.

#include <linux/filter.h>

#include <vector>

namespace mirevo {

// The system-call filter, compiled while the reader waits for its request,
// so that locking costs one system call when the request arrives. Throws
// std::runtime_error if the filter cannot be built.
class trava_preparada {
public:
    trava_preparada();
    const std::vector<sock_filter>& programa() const { return programa_; }

private:
    std::vector<sock_filter> programa_;
};

// Installs the filter for this process and every thread it started. A
// forbidden call kills the whole process with SIGSYS. Throws
// std::runtime_error if the filter cannot be installed.
void travar_processo(const trava_preparada& trava);

} // namespace mirevo
