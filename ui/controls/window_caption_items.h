#pragma once
// The caption items of a host window: the window's small icon, its title and the caption
// buttons its style flags ask for. The host's chrome lays them out; this layer makes them.
namespace xh {

// Installs the maker every host window uses from now on. Called once at start.
void installWindowCaptionItems();

}  // namespace xh
