// The text forms of result values.
//
// appendDouble writes the shortest text that reads back to the same double
// ("0.1", "3", "1e+20", "nan", "inf", "-inf"); appendInteger a whole number.
// The GML and GraphML writers need their own spellings of the same values.
#ifndef VEMORA_GRAPHIO_NUMBERTEXT_H
#define VEMORA_GRAPHIO_NUMBERTEXT_H

#include <string>

namespace vmr::graphio {

void appendDouble(std::string &out, double value);
void appendInteger(std::string &out, long long value);
// A GML real: always with a decimal point ("3.0", "1.0e+20"), NaN and the
// infinities as NAN, +INF and -INF, the way networkx reads them.
void appendGmlReal(std::string &out, double value);
// An XML Schema double: as appendDouble, with NaN, INF and -INF.
void appendXsdDouble(std::string &out, double value);

// Whether value is a whole number that a long long holds exactly.
bool isWholeNumber(double value);

} // namespace vmr::graphio

#endif
