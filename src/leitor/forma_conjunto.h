#pragma once
// Files whose data set is not written in the VR form their meta group
// declares: some writers put an implicit VR data set behind a meta group
// that names an explicit VR (even an encapsulated) transfer syntax.

#include "arquivo_dicom.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <optional>

namespace mirevo {

// The little endian syntax to parse the data set with when its first element
// does not parse in the form the meta group declares; none when it does,
// when the file has no meta group, or when the data set is deflated.
std::optional<E_TransferSyntax> forma_divergente(const arquivo_dicom& arquivo);

} // namespace mirevo
