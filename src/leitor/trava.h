#pragma once
// The reader's lock: once its input is open, the process gives up the file
// system, the network, new programs and other processes for good, so a file
// that takes over the DICOM library can do no more than end the reader.

namespace mirevo {

// Installs the system-call filter for this process and every thread it
// starts. A forbidden call kills the whole process with SIGSYS. Throws
// std::runtime_error if the filter cannot be installed.
void travar_processo();

} // namespace mirevo
