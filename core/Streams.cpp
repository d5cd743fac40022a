/*
 * Holds the error and warning streams, std::cerr until replaced; only addresses are kept, so a
 * replacement must outlive its use.
 */
#include <vemora/Streams.h>

#include <iostream>

namespace vmr {

namespace {
std::ostream *errorStream = &std::cerr;
std::ostream *warningStream = &std::cerr;
} // namespace

std::ostream &error() {
  return *errorStream;
}
std::ostream &warning() {
  return *warningStream;
}
void setErrorStream(std::ostream &os) {
  errorStream = &os;
}
void setWarningStream(std::ostream &os) {
  warningStream = &os;
}

} // namespace vmr
