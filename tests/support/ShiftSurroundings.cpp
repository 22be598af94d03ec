#include "ShiftSurroundings.h"

#ifdef _WIN32
#include "NativeShiftSurroundings.h"
#else
#include "FakeShiftSurroundings.h"
#endif

std::unique_ptr<ShiftSurroundings> makeShiftSurroundings() {
#ifdef _WIN32
    return std::make_unique<NativeShiftSurroundings>();
#else
    return std::make_unique<FakeShiftSurroundings>();
#endif
}
