#pragma once
// Pictures for a person to look at: a surface or a host's frame saved as PNG, where an
// environment variable names a folder, and what the screen shows in a rectangle.
#include <windows.h>

#include <cstdint>
#include <string>

#include "ui/primitives/drawing.h"
#include "ui/primitives/gdi_handles.h"

namespace xh::test {

bool savePng(GpImage* image, const std::wstring& path);

// Writes the surface as <folder>\<name>.png when the environment variable names a folder, and
// expects the file to be written; does nothing without the variable.
void writeShot(const DibSurface& surface, const char* folderVariable, const char* name);

// A copy of width x height pixels (0x00RRGGBB or premultiplied, rows top-down) with every
// pixel made opaque, as the screen or a PNG viewer shows them.
DibSurface opaqueCopy(const std::uint32_t* pixels, int width, int height);

// What the screen shows in a rectangle (screen coordinates), every pixel opaque.
DibSurface screenShot(const RECT& rect);

}  // namespace xh::test
