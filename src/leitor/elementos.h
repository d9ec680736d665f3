#pragma once
// The exam's data elements as text, from a data set DCMTK has parsed.

#include "charset.h"
#include "exame.h"

class DcmDataset;

namespace mirevo {

// Every top-level public element with a dictionary keyword, except
// sequences, bulk binary values and Pixel Data: text in UTF-8 without DICOM
// padding, binary numbers in decimal, values joined by a backslash. The
// first VOI LUT of the VOI LUT Sequence comes as VOILUTDescriptor,
// VOILUTData and VOILUTExplanation.
conjunto_exame ler_elementos(DcmDataset& ds, const conjunto_caracteres& conjunto);

} // namespace mirevo
