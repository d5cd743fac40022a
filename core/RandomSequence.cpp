/*
 * Holds the seed given to srand, either fixed by the caller or drawn afresh at each
 * initialisation.
 */
#include <vemora/RandomSequence.h>

#include <cstdlib>
#include <random>

namespace vmr {

namespace {
bool seedSet = false;
unsigned int seed = 0;
} // namespace

void setSeedOfRandomSequence(unsigned int s) {
  seed = s;
  seedSet = true;
}

void clearSeedOfRandomSequence() {
  seedSet = false;
}

bool hasSeedOfRandomSequence() {
  return seedSet;
}

unsigned int getSeedOfRandomSequence() {
  return seed;
}

void initRandomSequence() {
  // A drawn seed is stored but seedSet stays false, so the next call draws again.
  if (!seedSet)
    seed = std::random_device()();
  srand(seed);
}

} // namespace vmr
