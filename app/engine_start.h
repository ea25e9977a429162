#pragma once
// Starts the engine the way the program runs it: with the larger drawings of every picture,
// the program's caption-button sprite picture, the menus' check mark and caption items on every
// host window. The program, its tests and its benchmarks all start through here.
namespace xh {

bool startProgramEngine();

}  // namespace xh
