#ifndef DORNA_MODEL_NUMBER_TEXT_H
#define DORNA_MODEL_NUMBER_TEXT_H

#include <cstdint>

namespace dorna {

// Writes a label number the way "%g" writes it in the C locale (six
// significant digits, trailing zeros dropped, exponent form below 1e-4 and
// from 1e6 up), whatever locale the host process has set. With percentFlag,
// the number times 100 followed by '%'. No terminator; returns the count of
// characters, or 0 when the buffer is too small.
//
// Texts that "%g" leaves to the C library: NaN is "nan" whatever its sign
// bit, infinities are "inf" and "-inf"; a percentage reads the same way
// ("nan%", "inf%"), as the fraction of a series whose total is 0 gives.
int32_t writeNumberText(double number, int32_t percentFlag, char* buffer, int32_t capacity);

}  // namespace dorna

#endif
