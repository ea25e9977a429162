// Entry of every Windows test program: the engine is started once, as the program does.
#include <gtest/gtest.h>
#include <objbase.h>

#include "app/engine_start.h"
#include "ui/primitives/drawing.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  CoInitialize(nullptr);
  xh::startProgramEngine();
  return RUN_ALL_TESTS();
}
