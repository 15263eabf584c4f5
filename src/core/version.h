#pragma once

namespace tarvo {

// The program's version ("0.87"), a build setting. Defined in one generated source file only, so
// that a build of another version recompiles that one file.
extern const char VERSION[];

} // namespace tarvo
