// Decimal numbers as edge lists write them: the whole text is one number,
// "[+-]digits[.digits][(e|E)[+-]digits]" or with the digits before or after
// the point left out (".5", "5."), read whatever the process locale says.
// "inf", "nan", hexadecimal and blanks around the number are not numbers here.
#ifndef VEMORA_GRAPHIO_DECIMALNUMBER_H
#define VEMORA_GRAPHIO_DECIMALNUMBER_H

#include <string_view>

namespace vmr::graphio {

// The value of text, or false when text is not such a number. A number too
// large for a double gives false too (it has no finite value).
bool parseDecimal(std::string_view text, double &value);

} // namespace vmr::graphio

#endif
