/*
 * At start, stores 1 under the key fixed by the constructor.
 */
#include "flow/StartKeyWriter.h"

#include "flow/switching.h"

namespace game {

void StartKeyWriter::start() { writeKey(*this, key_, 1); }

}  // namespace game
