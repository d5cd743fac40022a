// Set-up of the C library generator behind rand().
//
// With a seed set, initRandomSequence() calls srand(seed); without one it draws
// a fresh seed, calls srand with it and remembers it, so that
// getSeedOfRandomSequence() tells which seed reproduces the run.
#ifndef VEMORA_RANDOMSEQUENCE_H
#define VEMORA_RANDOMSEQUENCE_H

namespace vmr {

void setSeedOfRandomSequence(unsigned int seed);
// Forgets a seed set before: the next initRandomSequence() draws a fresh one.
void clearSeedOfRandomSequence();
bool hasSeedOfRandomSequence();
// The seed set, or the one drawn by the last initRandomSequence().
unsigned int getSeedOfRandomSequence();
void initRandomSequence();

} // namespace vmr

#endif
